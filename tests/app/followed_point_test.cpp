// The followed point: "t" between the target and a picked point, and picking along a window
// ray on the grid and the demo scene, worked out by hand, with the rays that meet nothing.
#include "app/followed_point.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/camera.h"
#include "app/scene.h"
#include "app/view_settings.h"
#include "app/world_data.h"
#include "support/default_viewer_test.h"

namespace {

class FollowedPointTest : public DefaultViewerTest {};

void expectNear(const Vector3& got, const Vector3& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

struct RayRow {
    const char* name;
    WindowRay ray;
    bool hits;
    Vector3 point;
};

void checkRays(const RayRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 point{99, 99, 99};
        EXPECT_EQ(nearestPickedPoint(rows[i].ray, point), rows[i].hits) << rows[i].name;
        if (rows[i].hits) {
            expectNear(point, rows[i].point, 1e-5f, rows[i].name);
        }
    }
}

TEST_F(FollowedPointTest, PicksOnTheGridAlongTheSegmentOnly) {
    const RayRow rows[] = {
        {"straight down onto the grid", {{1, 2, 9}, {1, 2, -990}}, true, {1, 2, 0}},
        {"slanted", {{0.1f, 0.2f, 9}, {100, 200, -990}}, true, {1, 2, 0}},
        {"past the grid's edge", {{30, 0, 9}, {30, 0, -990}}, false, {}},
        {"parallel to the grid", {{-10, 0, 1}, {10, 0, 1}}, false, {}},
        {"ending short of the grid", {{1, 2, 9}, {1, 2, 5}}, false, {}},
        // Below the grid looking away: the line meets the grid behind the near end only.
        {"the grid behind the eye", {{0, 0, -1}, {0, 0, -100}}, false, {}},
    };
    checkRays(rows, std::size(rows));
}

TEST_F(FollowedPointTest, PicksTheNearestOfTheDemoScenesBoxesAndTheGrid) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(CAMVIEW_ASSETS);
    std::ostringstream errors;
    toggleDemoScene(errors);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(hasSceneModel()) << errors.str();
    const RayRow rows[] = {
        {"the red box's top", {{-4, 2, 9}, {-4, 2, -990}}, true, {-4, 2, 3}},
        {"the yellow box's top", {{-2, -5, 9}, {-2, -5, -990}}, true, {-2, -5, 8.5f}},
        {"the blue box's top", {{5, 4, 9}, {5, 4, -990}}, true, {5, 4, 1.5f}},
        {"the red box's side", {{-10, 2, 1}, {10, 2, 1}}, true, {-5, 2, 1}},
        // The floor lies just under the grid: seen from above the grid comes first.
        {"the grid over the floor", {{7, 7, 9}, {7, 7, -990}}, true, {7, 7, 0}},
        {"the floor from below", {{7, 7, -9}, {7, 7, 990}}, true, {7, 7, -0.02f}},
    };
    checkRays(rows, std::size(rows));
    toggleDemoScene(errors);
    EXPECT_FALSE(hasSceneModel());
}

TEST_F(FollowedPointTest, AClickPicksThePointDrawnAtItsPixel) {
    EXPECT_FALSE(viewSettings().pointFollowed);
    // In the inset, which lies over the main view, and off the grid: nothing picked.
    EXPECT_FALSE(pickFollowedPointAt(100, 700));
    cameraPosition = {100, 0, 10};
    updateCamera();
    EXPECT_FALSE(pickFollowedPointAt(600, 400)) << "past the grid's edge";
    resetCamera();
    ASSERT_TRUE(pickFollowedPointAt(900, 200));
    EXPECT_TRUE(viewSettings().pointFollowed);
    EXPECT_TRUE(isFollowedPointPicked());
    EXPECT_NEAR(followedPoint().z, 0, 1e-5f);
    // The picked point lands on the centre of the clicked pixel, row 800 - 1 - 200 from below.
    const PointThroughSpaces point = followedPointInMainView();
    EXPECT_NEAR(point.window.x, 900.5f, 1e-3f);
    EXPECT_NEAR(point.window.y, 599.5f, 1e-3f);
    // "t" stops following and forgets the pick; pressed again it follows the target.
    toggleFollowedPoint();
    EXPECT_FALSE(viewSettings().pointFollowed);
    toggleFollowedPoint();
    EXPECT_FALSE(isFollowedPointPicked());
    expectNear(followedPoint(), cameraTarget, 0, "the target again");
    // With the views swapped the main view is the inset.
    toggleSetting(&ViewSettings::viewsSwapped);
    ASSERT_TRUE(pickFollowedPointAt(213, 662));
    const PointThroughSpaces inInset = followedPointInMainView();
    EXPECT_NEAR(inInset.window.x, 213.5f, 1e-3f);
    EXPECT_NEAR(inInset.window.y, 137.5f, 1e-3f);
    EXPECT_FALSE(pickFollowedPointAt(900, 200)) << "outside the swapped main view";
}

}  // namespace
