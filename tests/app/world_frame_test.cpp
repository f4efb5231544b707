// The data's world in the viewer's: the up turn onto +z, the shift that puts the grid under the
// data, and the observer's orbit that keeps it in sight.
#include "app/world_frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(WorldFrameTest, AxesTurnOntoZExactly) {
    const struct {
        Vector3 up;
        Vector3 right;  // where the turn must take (1, 0, 0) or, for x itself, (0, 1, 0)
        Vector3 rightTurned;
    } rows[] = {
        {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}},  {{0, 1, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& row : rows) {
        const Matrix4 turn = turnUpToZ(row.up);
        EXPECT_EQ(turn * row.up, Vector3(0, 0, 1)) << row.up.x << row.up.y << row.up.z;
        EXPECT_EQ(turn * row.right, row.rightTurned) << row.up.x << row.up.y << row.up.z;
        for (int i = 0; i < 16; ++i) {
            const float e = turn[i];
            EXPECT_TRUE(e == 0 || e == 1 || e == -1) << "element " << i << " is " << e;
        }
    }
}

TEST(WorldFrameTest, AnyUpTurnsOntoZ) {
    const Vector3 up = Vector3(0.3f, -0.8f, 0.52f).normalize();
    const Matrix4 turn = turnUpToZ(Vector3(0.3f, -0.8f, 0.52f) * 3);
    expectNear(turn * up, {0, 0, 1}, 1e-6f, "up");
    // A rotation: the determinant is 1, lengths stay.
    EXPECT_NEAR(turn.determinant(), 1, 1e-6f);
    EXPECT_NEAR((turn * Vector3(1, 2, 3)).length(), Vector3(1, 2, 3).length(), 1e-5f);
}

TEST(WorldFrameTest, TheGridLiesUnderTheDataCentredOnTheOrigin) {
    WorldBox box;
    box.add({10, 2, 30});
    box.add({14, 6, 34});
    // y up: the box's y from 2 to 6 becomes z from 0 to 4, its x and z centred on the origin.
    const Matrix4 turn = turnUpToZ({0, 1, 0});
    const WorldBox placed = transformedBox(placedOnGrid(turn, transformedBox(turn, box)), box);
    expectNear(placed.min, {-2, -2, 0}, 1e-5f, "min");
    expectNear(placed.max, {2, 2, 4}, 1e-5f, "max");
}

TEST(WorldFrameTest, TheObserverSeesTheWholeBox) {
    WorldBox box;
    box.add({-3, -4, 0});
    box.add({5, 4, 6});
    const ObserverOrbit orbit = orbitSeeing(box);
    EXPECT_TRUE(orbit.aboutWorldZ);
    expectNear(orbit.lookAt, {1, 0, 3}, 0, "look-at");
    // The sphere round the box (radius half the diagonal) within the inset's 30 degrees.
    EXPECT_GE(orbit.distance * 0.5f, box.radius());
    EXPECT_LE(orbit.distance * 0.5f, 1.5f * box.radius());
    // The world's +z is the observer's up: seen from 55 degrees above the grid it points up the
    // inset and towards the eye.
    const Matrix4 eye = orbitMatrix(orbit);
    const Vector3 up = eye * (orbit.lookAt + Vector3(0, 0, 1)) - eye * orbit.lookAt;
    EXPECT_NEAR(up.x, 0, 1e-6f);
    EXPECT_NEAR(up.y, std::cos(55 * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(up.z, std::sin(55 * 3.14159265f / 180), 1e-5f);
}

}  // namespace
