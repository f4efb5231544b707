// Matrix3: transposition, determinant, inversion with identity substitution, angle recovery.
#include "camview/math/matrix3.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "camview/math/matrix4.h"

namespace {

// Checks 3x3 matrices stored by columns: transposing, inverting, multiplying a vector and
// recovering rotation angles. A matrix with integer entries and determinant 1 serves several
// tests, because its inverse is made of integers too and can be compared without tolerance. Angle
// recovery is measured against the 4x4 matrix, from which the rotation blocks are taken.
void expectMatrix(const Matrix3& got, const Matrix3& want, float tolerance,
                  const std::string& what) {
    for (int i = 0; i < 9; ++i) {
        if (tolerance == 0) {
            EXPECT_EQ(got[i], want[i]) << what << ", element " << i;
        } else {
            EXPECT_NEAR(got[i], want[i], tolerance) << what << ", element " << i;
        }
    }
}

// Rows (1, 2, 3), (0, 1, 4), (5, 6, 0), stored by columns; its determinant is 1.
const Matrix3 UNIMODULAR(1, 0, 5, 2, 1, 6, 3, 4, 0);

}  // namespace

TEST(Matrix3, ElementsTransposeAndDeterminant) {
    expectMatrix(Matrix3(), Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1), 0, "default");
    Matrix3 matrix = UNIMODULAR;
    EXPECT_EQ(matrix.get(), &matrix[0]);
    EXPECT_EQ(matrix.determinant(), 1.0f);
    EXPECT_EQ(&matrix.transpose(), &matrix);
    expectMatrix(matrix, Matrix3(1, 2, 3, 0, 1, 4, 5, 6, 0), 0, "transpose");
    EXPECT_EQ(matrix.determinant(), 1.0f);
    EXPECT_EQ(Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4).determinant(), 24.0f);
    // Swapping two axes is a reflection, hence the negative sign.
    EXPECT_EQ(Matrix3(0, 1, 0, 1, 0, 0, 0, 0, 1).determinant(), -1.0f);
}

TEST(Matrix3, InvertsOrBecomesTheIdentity) {
    const float justAbove = std::nextafter(EPSILON, 1.0f);
    struct Case {
        const char* name;
        Matrix3 matrix;
        Matrix3 inverse;
        float tolerance;
    };
    // In the singular case the second column is twice the first. Determinants of exactly plus or
    // minus EPSILON also give the identity, which is what an empty inverse stands for; the next
    // float above is inverted normally.
    const Case cases[] = {
        {"unimodular", UNIMODULAR, {-24, 20, -5, 18, -15, 4, 5, -4, 1}, 0},
        {"diagonal", {2, 0, 0, 0, 4, 0, 0, 0, -8}, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, -0.125f}, 0},
        {"singular", {1, 2, 0, 2, 4, 0, 3, 6, 1}, {}, 0},
        {"determinant EPSILON", {0.00001f, 0, 0, 0, 1, 0, 0, 0, 1}, {}, 0},
        {"determinant -EPSILON", {1, 0, 0, 0, -0.00001f, 0, 0, 0, 1}, {}, 0},
        {"determinant just above EPSILON",
         {justAbove, 0, 0, 0, 1, 0, 0, 0, 1},
         {1 / justAbove, 0, 0, 0, 1, 0, 0, 0, 1},
         0},
    };
    for (const Case& row : cases) {
        Matrix3 inverted = row.matrix;
        EXPECT_EQ(&inverted.invert(), &inverted) << row.name;
        expectMatrix(inverted, row.inverse, row.tolerance, row.name);
    }
}

TEST(Matrix3, InverseUndoesTheMatrix) {
    // The determinant is 32.5, far from the singular limit, so the small tolerance has to cover
    // rounding alone.
    const Matrix3 matrix(0.5f, -1.5f, 2, 3, 0.25f, -1, 1, 2, 4);
    Matrix3 inverse = matrix;
    inverse.invert();
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, -2, 7}};
    for (const Vector3& v : axes) {
        // The inverse acts first and the matrix must bring the vector back. The three axes cover
        // each column; the fourth vector mixes them.
        const Vector3 back = matrix * (inverse * v);
        EXPECT_NEAR(back.x, v.x, 1e-5f);
        EXPECT_NEAR(back.y, v.y, 1e-5f);
        EXPECT_NEAR(back.z, v.z, 1e-5f);
    }
}

TEST(Matrix3, ProductWithAVector) {
    const Vector3 v = UNIMODULAR * Vector3(1, -1, 2);
    // By rows: 1 - 2 + 6 = 5, -1 + 8 = 7 and 5 - 6 = -1.
    EXPECT_EQ(v, Vector3(5, 7, -1));
}

TEST(Matrix3, EulerAnglesFollowTheRotationBlockOfMatrix4) {
    struct Case {
        float pitch, yaw, roll;
    };
    const Case cases[] = {{0, 0, 0}, {30, -45, 60}, {-80, 85, -170}, {10, 20, 90}, {45, 0, 0}};
    for (const Case& row : cases) {
        Matrix4 rotation;
        rotation.rotateZ(row.roll).rotateY(row.yaw).rotateX(row.pitch);
        const Vector3 fromBlock = rotation.rotationPart().eulerAngles();
        // Compared exactly, so the two classes must treat special cases alike, including the roll
        // of 90 degrees.
        EXPECT_EQ(fromBlock, rotation.eulerAngles())
            << row.pitch << ", " << row.yaw << ", " << row.roll;
    }
    Matrix4 yawBeyond90;
    yawBeyond90.rotateY(120);
    // An arcsine reaches 90 degrees at most and would read this yaw as 60, since both have the
    // same sine.
    EXPECT_NEAR(yawBeyond90.rotationPart().eulerAngles().y, 120, 1e-3f);
}
