// The image plane's picture: the frustum's cross-section where that is small enough, and else no
// longer than the cap and inside the cross-section it stands in, for both projections.
#include "app/image_plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camview/math/projection_matrices.h"

namespace {

float longerSide(const FrustumRectangle& r) {
    return std::max((r.corners[1] - r.corners[0]).length(), (r.corners[3] - r.corners[0]).length());
}

TEST(ImagePlaneTest, ASmallEnoughCrossSectionIsThePictureItself) {
    // The start-up view, 1200 by 800 through 100 degrees: 7.15 by 4.77 units at 2 ahead.
    const Matrix4 projection = perspectiveMatrix(100, 1.5f, 1, 1000);
    Matrix4 pose;
    pose.translate(0, 0, 10);
    const FrustumRectangle expected = frustumRectangle(projection, pose, 2);
    const FrustumRectangle plane = imagePlaneRectangle(projection, pose, 2, IMAGE_PLANE_MAX_SIDE);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plane.corners[i].x, expected.corners[i].x) << "corner " << i;
        EXPECT_EQ(plane.corners[i].y, expected.corners[i].y) << "corner " << i;
        EXPECT_EQ(plane.corners[i].z, expected.corners[i].z) << "corner " << i;
    }
    // A near plane beyond 2 units carries the picture.
    const Matrix4 farNear = perspectiveMatrix(30, 1.5f, 5, 1000);
    EXPECT_FLOAT_EQ(imagePlaneRectangle(farNear, Matrix4(), 2, 8).corners[0].z, -5);
}

TEST(ImagePlaneTest, ALargerOneIsCappedInsideTheCrossSectionItStandsIn) {
    struct Row {
        const char* name;
        Matrix4 projection;
        float depth;      // where the capped picture stands, ahead of the eye
        bool onTheEdges;  // its corners on the frustum's edges, not shrunk inside them
    };
    const Row rows[] = {
        // 2 tan 75 degrees times 1.5, 11.2 units wide for each unit ahead: 8 wide at 0.71.
        {"wide, near 0.1", perspectiveMatrix(150, 1.5f, 0.1f, 1000), 8 / (2 * 3.7320508f * 1.5f),
         true},
        // Moved back to the near plane at 1, then shrunk about the centre.
        {"wide, near 1", perspectiveMatrix(150, 1.5f, 1, 1000), 1, false},
        {"orthographic", orthographicMatrix(18, 12, 1, 1000), 2, false},
    };
    for (const Row& row : rows) {
        const FrustumRectangle plane = imagePlaneRectangle(row.projection, Matrix4(), 2, 8);
        EXPECT_NEAR(longerSide(plane), 8, 1e-4f) << row.name;
        const FrustumRectangle section = frustumRectangle(row.projection, Matrix4(), row.depth);
        for (int i = 0; i < 4; ++i) {
            const Vector3& corner = plane.corners[i];
            EXPECT_NEAR(corner.z, -row.depth, 1e-5f) << row.name << ", corner " << i;
            EXPECT_LE(std::fabs(corner.x), std::fabs(section.corners[i].x) + 1e-5f)
                << row.name << ", corner " << i;
            EXPECT_LE(std::fabs(corner.y), std::fabs(section.corners[i].y) + 1e-5f)
                << row.name << ", corner " << i;
            if (row.onTheEdges) {
                EXPECT_NEAR(corner.x, section.corners[i].x, 1e-5f) << row.name << ", corner " << i;
            } else {
                EXPECT_LT(std::fabs(corner.x), std::fabs(section.corners[i].x) - 0.1f)
                    << row.name << ", corner " << i;
            }
        }
    }
}

}  // namespace
