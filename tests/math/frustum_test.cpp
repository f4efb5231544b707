// The frustum in world coordinates, for projections and poses worked out by hand: the corners of
// its cross-sections, its six planes, and its footprint on a square of the ground.
#include "camview/math/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camview/math/intrinsics_projection.h"
#include "camview/math/projection_matrices.h"
#include "geometry_test_support.h"

namespace {

// A 90 degree perspective of aspect 2 is 6 by 3 half-sizes wide at distance 3; the pose moves the
// eye to (1, 2, 3) and turns it a quarter about z, so that the eye's x runs along the world's y.
TEST(FrustumRectangleTest, CornersCounterClockwiseAtThePose) {
    const Matrix4 projection = perspectiveMatrix(90, 2, 1, 100);
    Matrix4 pose;
    pose.rotateZ(90).translate(1, 2, 3);
    const FrustumRectangle eye = frustumRectangle(projection, Matrix4(), 3);
    const FrustumRectangle world = frustumRectangle(projection, pose, 3);
    const Vector3 expectedEye[4] = {{-6, -3, -3}, {6, -3, -3}, {6, 3, -3}, {-6, 3, -3}};
    const Vector3 expectedWorld[4] = {{4, -4, 0}, {4, 8, 0}, {-2, 8, 0}, {-2, -4, 0}};
    for (int i = 0; i < 4; ++i) {
        const std::string corner = "corner " + std::to_string(i);
        expectNearVector(eye.corners[i], expectedEye[i], 1e-5f, "eye, " + corner);
        expectNearVector(world.corners[i], expectedWorld[i], 1e-5f, "world, " + corner);
    }
}

// A camera of 200 x 100 pixels with f = 100 and its principal point at (50, 40) from the
// top-left corner: 2 units ahead its image spans x from -2·50/100 to 2·150/100 and y from
// -2·60/100 (bottom) to 2·40/100 (top), off the axis.
TEST(FrustumRectangleTest, AnOffCentrePrincipalPointShiftsTheCrossSection) {
    const Matrix4 projection = intrinsicsProjection(100, 100, 50, 40, 200, 100, 0.5, 100);
    const FrustumRectangle eye = frustumRectangle(projection, Matrix4(), 2);
    const Vector3 expected[4] = {{-1, -1.2f, -2}, {3, -1.2f, -2}, {3, 0.8f, -2}, {-1, 0.8f, -2}};
    for (int i = 0; i < 4; ++i) {
        expectNearVector(eye.corners[i], expected[i], 1e-5f, "corner " + std::to_string(i));
    }
}

// The orthographic box from -2 to 2, -1 to 1 and 1 to 11 ahead of an eye at (0, 0, 5) looking
// down -z: its planes are x = -2, x = 2, y = -1, y = 1, z = 4 and z = -6, normals inwards.
TEST(FrustumPlanesTest, OrthographicBoxGivesItsSixFaces) {
    Matrix4 view;
    view.translate(0, 0, -5);
    const FrustumPlanes frustum = frustumPlanes(orthographicMatrix(2, 1, 1, 11) * view);
    const float expected[FRUSTUM_PLANE_COUNT][4] = {{1, 0, 0, 2},  {-1, 0, 0, 2}, {0, 1, 0, 1},
                                                    {0, -1, 0, 1}, {0, 0, -1, 4}, {0, 0, 1, 6}};
    for (int k = 0; k < FRUSTUM_PLANE_COUNT; ++k) {
        const std::string what = "plane " + std::to_string(k);
        expectNearVector(frustum.planes[k].getNormal(),
                         Vector3(expected[k][0], expected[k][1], expected[k][2]), 1e-6f, what);
        EXPECT_NEAR(frustum.planes[k].getD(), expected[k][3], 1e-5f) << what;
    }
}

// A perspective of 90 degrees looking straight down from 10 above the ground sees the square
// from -10 to 10; a grid of half size 5 lies wholly inside; a camera looking up sees nothing.
TEST(GroundFootprintTest, StraightDownLookingUpAndASmallGrid) {
    Matrix4 down;
    down.translate(0, 0, -10);
    Matrix4 up = down;
    up.rotateX(180);
    const FrustumPlanes downward = frustumPlanes(perspectiveMatrix(90, 1, 1, 100) * down);
    struct Row {
        const char* name;
        GroundFootprint footprint;
        float half;
        int count;
    };
    const Row rows[] = {
        {"down on a large grid", groundFootprint(downward, 20), 10, 4},
        {"down on a small grid", groundFootprint(downward, 5), 5, 4},
        {"up", groundFootprint(frustumPlanes(perspectiveMatrix(90, 1, 1, 100) * up), 20), 0, 0},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.footprint.count, row.count) << row.name;
        for (int i = 0; i < row.footprint.count; ++i) {
            const Vector3& corner = row.footprint.corners[i];
            const std::string what = std::string(row.name) + ", corner " + std::to_string(i);
            EXPECT_NEAR(std::fabs(corner.x), row.half, 1e-5f * row.half) << what;
            EXPECT_NEAR(std::fabs(corner.y), row.half, 1e-5f * row.half) << what;
            EXPECT_EQ(corner.z, 0) << what;
            // Counter-clockwise seen from above.
            const Vector3& next = row.footprint.corners[(i + 1) % row.footprint.count];
            EXPECT_GT(corner.cross(next).z, 0) << what;
        }
    }
}

}  // namespace
