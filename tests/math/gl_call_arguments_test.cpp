// glFrustum's, glOrtho's and gluLookAt's arguments: read off the viewer's projections and views
// with values worked out by hand, and their matrices giving back the matrices they were read off.
#include "camview/math/gl_call_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "camview/math/intrinsics_projection.h"
#include "camview/math/projection_matrices.h"
#include "geometry_test_support.h"

namespace {

void expectNearMatrix(const Matrix4& got, const Matrix4& want, float tolerance,
                      const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0f, std::fabs(want[i])))
            << what << ", element " << i;
    }
}

// tan 50 degrees: the top of the default 100 degree view at distance 1; the main view's aspect
// at 1200 by 800 is 1.5.
constexpr float TAN_50 = 1.19175359f;

TEST(FrustumCallTest, ArgumentsOfTheViewersProjections) {
    struct Row {
        const char* name;
        Matrix4 projection;
        FrustumCall call;
    };
    const Row rows[] = {
        {"default perspective",
         perspectiveMatrix(100, 1.5f, 1, 1000),
         {false, -1.5f * TAN_50, 1.5f * TAN_50, -TAN_50, TAN_50, 1, 1000}},
        {"near 0.05, far 16000",
         perspectiveMatrix(100, 1.5f, 0.05f, 16000),
         {false, -0.075f * TAN_50, 0.075f * TAN_50, -0.05f * TAN_50, 0.05f * TAN_50, 0.05f, 16000}},
        // The orthographic box is as high as the default frustum 10 units ahead.
        {"orthographic",
         orthographicMatrix(15 * TAN_50, 10 * TAN_50, 1, 1000),
         {true, -15 * TAN_50, 15 * TAN_50, -10 * TAN_50, 10 * TAN_50, 1, 1000}},
        // A principal point off the centre: left = -near cx / fx, top = near cy / fy.
        {"intrinsics 640 by 480, principal point (200, 150)",
         intrinsicsProjection(500, 500, 200, 150, 640, 480, 0.5, 50),
         {false, -0.2f, 0.44f, -0.33f, 0.15f, 0.5f, 50}},
    };
    for (const Row& row : rows) {
        const FrustumCall call = frustumCallOf(row.projection);
        EXPECT_EQ(call.orthographic, row.call.orthographic) << row.name;
        const float got[5] = {call.left, call.right, call.bottom, call.top, call.nearZ};
        const float want[5] = {row.call.left, row.call.right, row.call.bottom, row.call.top,
                               row.call.nearZ};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(got[i], want[i], 2e-6f * std::max(1.0f, std::fabs(want[i])))
                << row.name << ", argument " << i;
        }
        // The matrix holds the far plane to about far / near units in its last place: m10 is
        // -1 - 2 near / far to single precision.
        const float ratio = row.call.farZ / row.call.nearZ;
        EXPECT_NEAR(call.farZ, row.call.farZ, row.call.farZ * ratio * 1.2e-7f) << row.name;
        expectNearMatrix(frustumCallMatrix(call), row.projection, 2e-6f, row.name);
    }
}

// The reference pages' matrices for glFrustum(-1, 3, -2, 2, 2, 10) and glOrtho with the same
// arguments, every element exact in binary.
TEST(FrustumCallTest, MatricesAsTheReferencePagesDefineThem) {
    const Matrix4 frustum = frustumCallMatrix({false, -1, 3, -2, 2, 2, 10});
    const Matrix4 frustumWanted(1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, -1.5f, -1, 0, 0, -5, 0);
    const Matrix4 ortho = frustumCallMatrix({true, -1, 3, -2, 2, 2, 10});
    const Matrix4 orthoWanted(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.25f, 0, -0.5f, 0, -1.5f, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(frustum[i], frustumWanted[i]) << "glFrustum, element " << i;
        EXPECT_EQ(ortho[i], orthoWanted[i]) << "glOrtho, element " << i;
    }
}

TEST(LookAtCallTest, ArgumentsGiveBackTheView) {
    // From (10, 0, 0) looking at the origin with z up: the eye's x axis is the world's y, its y
    // the world's z, its z the world's x.
    const Matrix4 fromPlusX(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10, 1);
    Matrix4 turned;
    turned.rotateZ(30).rotateX(-20).translate(1, -2, -7);
    struct Row {
        const char* name;
        Matrix4 view;
        float distance;
    };
    const Row rows[] = {
        {"home: 10 up the z axis", Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1), 10},
        {"from +x, z up", fromPlusX, 10},
        {"rolled, pitched and moved", turned, 4},
    };
    for (const Row& row : rows) {
        const LookAtCall call = lookAtCallOf(row.view, row.distance);
        expectNearMatrix(lookAtCallMatrix(call), row.view, 2e-6f, row.name);
        // The centre lies the distance ahead of the eye, and the view takes it onto the -z axis.
        expectNearVector(row.view * call.centre, {0, 0, -row.distance}, 1e-5f, row.name);
        EXPECT_NEAR(call.up.length(), 1, 1e-6f) << row.name;
    }
    const LookAtCall home = lookAtCallOf(rows[0].view, 10);
    expectNearVector(home.eye, {0, 0, 10}, 0, "home eye");
    expectNearVector(home.centre, {0, 0, 0}, 0, "home centre");
    expectNearVector(home.up, {0, 1, 0}, 0, "home up");
    const LookAtCall side = lookAtCallOf(fromPlusX, 10);
    expectNearVector(side.eye, {10, 0, 0}, 0, "eye from +x");
    expectNearVector(side.centre, {0, 0, 0}, 0, "centre from +x");
    expectNearVector(side.up, {0, 0, 1}, 0, "up from +x");
}

}  // namespace
