// Clipping a convex polygon by one plane: the corners kept, the corners the crossing edges add,
// their order, the polygons wholly inside and wholly outside, and the storage's limit.
#include "camview/math/polygon_clipping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry_test_support.h"

namespace {

ConvexPolygon polygonOf(const std::vector<Vector3>& corners) {
    ConvexPolygon polygon;
    for (const Vector3& corner : corners) {
        polygon.append(corner);
    }
    return polygon;
}

// The square (0, 0) to (2, 2) in z = 0, counter-clockwise from the origin, against planes
// whose positive side is worked out by hand; every corner comes out exactly.
TEST(PolygonClippingTest, KeepsThePositiveSideInOrder) {
    struct Row {
        const char* name;
        Plane plane;
        std::vector<Vector3> expected;
    };
    const ConvexPolygon square = polygonOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    const Row rows[] = {
        {"x >= 1 halves it", Plane(1, 0, 0, -1), {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}}},
        {"x + y <= 1 leaves a corner", Plane(-1, -1, 0, 1), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"x + y >= 1 cuts a corner off: one corner more",
         Plane(1, 1, 0, -1),
         {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}}},
        {"wholly inside", Plane(0, 1, 0, 5), {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
        {"wholly outside", Plane(0, -1, 0, -5), {}},
    };
    for (const Row& row : rows) {
        ConvexPolygon clipped;
        clipPolygon(square, row.plane, clipped);
        ASSERT_EQ(clipped.count, static_cast<int>(row.expected.size())) << row.name;
        for (int i = 0; i < clipped.count; ++i) {
            const Vector3& want = row.expected[static_cast<size_t>(i)];
            EXPECT_EQ(clipped.corners[i].x, want.x) << row.name << ", corner " << i;
            EXPECT_EQ(clipped.corners[i].y, want.y) << row.name << ", corner " << i;
            EXPECT_EQ(clipped.corners[i].z, want.z) << row.name << ", corner " << i;
        }
    }
}

// Corners past the storage are dropped, not written beyond it.
TEST(PolygonClippingTest, AFullPolygonDropsTheCornersBeyondItsStorage) {
    ConvexPolygon full;
    for (int i = 0; i < MAX_POLYGON_CORNERS + 3; ++i) {
        full.append(Vector3(static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(full.count, MAX_POLYGON_CORNERS);
    EXPECT_EQ(full.corners[MAX_POLYGON_CORNERS - 1].x, static_cast<float>(MAX_POLYGON_CORNERS - 1));
}

}  // namespace
