// One point through the spaces, worked out by hand for both projections and two poses, with the
// cases that have no picture; and window points back into the world.
#include "camview/math/point_spaces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camview/math/projection_matrices.h"
#include "geometry_test_support.h"

namespace {

constexpr float TAN_50 = 1.19175359f;
// The camera at home: 10 units up the z axis looking at the origin.
const Matrix4 HOME(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1);
// From (10, 0, 0) looking at the origin with z up.
const Matrix4 FROM_PLUS_X(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10, 1);
const Matrix4 PERSPECTIVE = perspectiveMatrix(100, 1.5f, 1, 1000);
const Matrix4 ORTHOGRAPHIC = orthographicMatrix(15 * TAN_50, 10 * TAN_50, 1, 1000);
const ViewportTransform WINDOW{0, 0, 1200, 800, 0, 1};

TEST(FollowPointTest, ThroughEverySpace) {
    // cot 50 = 0.8391: P x = 0.8391 / 1.5 x and P y = 0.8391 y; P z = -1.002 z - 2.002; w = -z.
    // Orthographically x / (15 tan 50), y / (10 tan 50): at the distance of 10 the same.
    struct Row {
        const char* name;
        Matrix4 view;
        Matrix4 projection;
        ViewportTransform viewport;
        Vector3 world;
        Vector3 eye;
        ClipCoordinates clip;
        Vector3 window;
    };
    const Row rows[] = {
        {"the target from home",
         HOME,
         PERSPECTIVE,
         WINDOW,
         {0, 0, 0},
         {0, 0, -10},
         {0, 0, 8.018018f, 10},
         {600, 400, 0.9009009f}},
        {"(1, 2, 0) from home",
         HOME,
         PERSPECTIVE,
         WINDOW,
         {1, 2, 0},
         {1, 2, -10},
         {0.5593997f, 1.6781992f, 8.018018f, 10},
         {633.56398f, 467.12797f, 0.9009009f}},
        {"(1, 2, 0) orthographic",
         HOME,
         ORTHOGRAPHIC,
         WINDOW,
         {1, 2, 0},
         {1, 2, -10},
         {0.05593997f, 0.16781992f, -0.9819820f, 1},
         {633.56398f, 467.12797f, 0.009009f}},
        // From +x the world's y is the picture's x and its z the picture's y.
        {"(0, 3, 4) from +x in a viewport at (13, 13)",
         FROM_PLUS_X,
         PERSPECTIVE,
         {13, 13, 400, 250, 0, 1},
         {0, 3, 4},
         {3, 4, -10},
         {1.6781992f, 3.3563984f, 8.018018f, 10},
         {246.56398f, 179.95498f, 0.9009009f}},
    };
    for (const Row& row : rows) {
        const PointThroughSpaces p = followPoint(row.world, row.view, row.projection, row.viewport);
        expectNearVector(p.world, row.world, 0, row.name);
        expectNearVector(p.eye, row.eye, 1e-6f, row.name);
        EXPECT_NEAR(p.clip.x, row.clip.x, 1e-5f) << row.name;
        EXPECT_NEAR(p.clip.y, row.clip.y, 1e-5f) << row.name;
        EXPECT_NEAR(p.clip.z, row.clip.z, 1e-5f) << row.name;
        EXPECT_NEAR(p.clip.w, row.clip.w, 1e-6f) << row.name;
        EXPECT_TRUE(p.divided) << row.name;
        EXPECT_TRUE(p.insideFrustum) << row.name;
        expectNearVector(
            p.normalisedDevice,
            {row.clip.x / row.clip.w, row.clip.y / row.clip.w, row.clip.z / row.clip.w}, 1e-6f,
            row.name);
        expectNearVector(p.window, row.window, 2e-4f, row.name);
    }
}

TEST(FollowPointTest, PointsWithoutAPictureOrOutsideTheFrustum) {
    // Behind the eye w is negative: not divided, and NaN beyond clip space.
    const PointThroughSpaces behind = followPoint({0, 0, 20}, HOME, PERSPECTIVE, WINDOW);
    EXPECT_EQ(behind.clip.w, -10);
    EXPECT_FALSE(behind.divided);
    EXPECT_FALSE(behind.insideFrustum);
    expectNaNVector(behind.normalisedDevice, "behind the eye");
    expectNaNVector(behind.window, "behind the eye");
    // On the eye's plane w is 0.
    EXPECT_FALSE(followPoint({1, 0, 10}, HOME, PERSPECTIVE, WINDOW).divided);
    // The orthographic w is always 1: behind the eye is only beyond the near plane.
    const PointThroughSpaces orthoBehind = followPoint({0, 0, 20}, HOME, ORTHOGRAPHIC, WINDOW);
    EXPECT_TRUE(orthoBehind.divided);
    EXPECT_FALSE(orthoBehind.insideFrustum);
    EXPECT_LT(orthoBehind.normalisedDevice.z, -1);
    // Beyond the side: 20 units right at distance 10 is past 1.5 tan 50 of it.
    const PointThroughSpaces aside = followPoint({20, 0, 0}, HOME, PERSPECTIVE, WINDOW);
    EXPECT_TRUE(aside.divided);
    EXPECT_FALSE(aside.insideFrustum);
    EXPECT_GT(aside.normalisedDevice.x, 1);
    EXPECT_GT(aside.window.x, 1200);
}

TEST(UnprojectWindowPointTest, NearAndFarPointsOfAPixel) {
    // The pixel of (1, 2, 0) from home: on the near plane a tenth of the way from the eye, on
    // the far plane a hundred times as far; orthographically straight ahead of it.
    const float x = 633.56398f;
    const float y = 467.12797f;
    const WindowRay perspective = unprojectWindowPoint(x, y, HOME, PERSPECTIVE, WINDOW);
    expectNearVector(perspective.nearPoint, {0.1f, 0.2f, 9}, 1e-5f, "perspective near");
    expectNearVector(perspective.farPoint, {100, 200, -990}, 2e-3f, "perspective far");
    const WindowRay ortho = unprojectWindowPoint(x, y, HOME, ORTHOGRAPHIC, WINDOW);
    expectNearVector(ortho.nearPoint, {1, 2, 9}, 1e-5f, "orthographic near");
    expectNearVector(ortho.farPoint, {1, 2, -990}, 1e-3f, "orthographic far");
    // Followed back through the spaces, both land on the pixel at the near and far depths.
    const Vector3 window = followPoint(perspective.farPoint, HOME, PERSPECTIVE, WINDOW).window;
    expectNearVector(window, {x, y, 1}, 2e-3f, "far point's window coordinates");
    const Vector3 inViewport = unprojectWindowPoint(246.56398f, 179.95498f, FROM_PLUS_X,
                                                    PERSPECTIVE, {13, 13, 400, 250, 0, 1})
                                   .nearPoint;
    expectNearVector(inViewport, {9, 0.3f, 0.4f}, 1e-5f, "from +x in a viewport");
}

}  // namespace
