// Unit quaternions: the product and the axis quaternion against rotations worked out by hand, the
// rotation matrix of a quaternion, and the quaternion read back from a rotation matrix.
#include "camview/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectQuaternionNear(const Quaternion& actual, const Quaternion& expected, const char* what) {
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

// A quarter turn about z (w = x·0 + cos 45, z = sin 45) takes x to y and y to -x; a quarter turn
// about x after it takes that y on to z. Their product turns x to z.
TEST(QuaternionTest, ProductAndMatrixTurnTheAxesAsWorkedOutByHand) {
    const float h = std::sqrt(0.5f);
    const Quaternion aboutZ = axisQuaternion(0.7853982f, {0, 0, 1});
    const Quaternion aboutX = axisQuaternion(0.7853982f, {1, 0, 0});
    expectQuaternionNear(aboutZ, {h, 0, 0, h}, "quarter turn about z");
    // (h, h, 0, 0)(h, 0, 0, h) = (1/2, 1/2, -1/2, 1/2).
    expectQuaternionNear(multiply(aboutX, aboutZ), {0.5f, 0.5f, -0.5f, 0.5f}, "x after z");

    const Matrix4 r = rotationMatrix(multiply(aboutX, aboutZ));
    const Vector3 x = r * Vector3(1, 0, 0);
    const Vector3 y = r * Vector3(0, 1, 0);
    EXPECT_NEAR(x.x, 0, 1e-6f);
    EXPECT_NEAR(x.y, 0, 1e-6f);
    EXPECT_NEAR(x.z, 1, 1e-6f);
    EXPECT_NEAR(y.x, -1, 1e-6f);
    EXPECT_NEAR(y.y, 0, 1e-6f);
    EXPECT_NEAR(y.z, 0, 1e-6f);
    for (const int identity : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(r[identity], 0) << "element " << identity;
    }
    EXPECT_EQ(r[15], 1);
}

TEST(QuaternionTest, HalfTurnsKeepTheirLargestComponentPositive) {
    struct Row {
        const char* name;
        Matrix4 rotation;
        Quaternion expected;
    };
    // Half turns about x, y and z: the diagonal is +1 on the axis and -1 elsewhere.
    const Row rows[] = {
        {"about x", Matrix4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), {0, 1, 0, 0}},
        {"about y", Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), {0, 0, 1, 0}},
        {"about z", Matrix4(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), {0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        const Quaternion q = quaternionFromRotation(row.rotation);
        EXPECT_EQ(q.w, row.expected.w) << row.name;
        EXPECT_EQ(q.x, row.expected.x) << row.name;
        EXPECT_EQ(q.y, row.expected.y) << row.name;
        EXPECT_EQ(q.z, row.expected.z) << row.name;
    }
}

TEST(QuaternionTest, TranslationIsIgnored) {
    Matrix4 m;
    m.rotateY(30).translate(5, -6, 7);
    const Quaternion q = quaternionFromRotation(m);
    const float s = std::sin(15 * DEG_TO_RAD);
    EXPECT_NEAR(q.w, std::cos(15 * DEG_TO_RAD), 1e-6f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, s, 1e-6f);
    EXPECT_NEAR(q.z, 0, 1e-6f);
}

}  // namespace
