// The depth a projection gives along the eye's axis and the distance back from a depth, against
// values worked out by hand for a perspective and an orthographic projection.
#include "app/depth_curve.h"

#include <gtest/gtest.h>

#include "camview/math/projection_matrices.h"

namespace {

struct Row {
    const char* name;
    Matrix4 projection;
    float distance;
    float depth;
};

// Perspective: z = (f + n) / (f - n) - 2 f n / ((f - n) d), so z = 0 at d = 2 f n / (f + n).
// Orthographic: z = -1 + 2 (d - n) / (f - n), z = 0 halfway.
const Row ROWS[] = {
    {"perspective at the near plane", perspectiveMatrix(100, 1.5f, 1, 1000), 1, -1},
    {"perspective at the far plane", perspectiveMatrix(100, 1.5f, 1, 1000), 1000, 1},
    {"perspective at the target", perspectiveMatrix(100, 1.5f, 1, 1000), 10,
     1001.0f / 999 - 200.0f / 999},
    {"perspective halfway in depth", perspectiveMatrix(100, 1.5f, 1, 1000), 2000.0f / 1001, 0},
    {"perspective, near plane at 10", perspectiveMatrix(60, 1, 10, 1000), 20000.0f / 1010, 0},
    {"orthographic at the target", orthographicMatrix(17.9f, 11.9f, 1, 1000), 10, -1 + 18.0f / 999},
    {"orthographic halfway", orthographicMatrix(17.9f, 11.9f, 1, 1000), 500.5f, 0},
    {"orthographic at the far plane", orthographicMatrix(2, 1, 0.05f, 12.5f), 12.5f, 1},
};

TEST(DepthCurveTest, DepthAlongTheAxisAndTheDistanceBack) {
    for (const Row& row : ROWS) {
        EXPECT_NEAR(ndcDepthAt(row.projection, row.distance), row.depth, 2e-5f) << row.name;
        EXPECT_NEAR(distanceAtNdcDepth(row.projection, row.depth), row.distance,
                    row.distance * 2e-5f)
            << row.name;
    }
}

}  // namespace
