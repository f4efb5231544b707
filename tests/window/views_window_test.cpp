// What "v" and "h" show in a real window: the views swapped and back, the key-help panel and
// back, the overlay with the camera's values throughout.
#include <gtest/gtest.h>

#include "viewer_window_fixture.h"

namespace {

class ViewsWindowTest : public ViewerWindowTest {};

// The inset's centre in window pixels, where the camera's view puts its target marker.
constexpr int INSET_CENTRE_X = INSET.x + INSET.width / 2;
constexpr int INSET_CENTRE_Y = INSET.y + INSET.height / 2;

TEST_F(ViewsWindowTest, VSwapsTheObserversViewIntoTheWindowAndBack) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();

    ASSERT_TRUE(session.pressKey("v"));
    const Screenshot swapped = shotDifferentFromIn(before, RIGHT_OF_INSET);
    // The observer's grey fills the window, the camera's black the inset.
    EXPECT_GE(swapped.count(RIGHT_OF_INSET, isInsetGrey), area(RIGHT_OF_INSET) * 6 / 10);
    EXPECT_GE(swapped.count(INSET, isBlack), area(INSET) * 6 / 10);
    EXPECT_EQ(swapped.count(INSET, isInsetGrey), 0);
    // The camera's view keeps its target marker at its centre, now the inset's.
    EXPECT_GE(swapped.count({INSET_CENTRE_X - 3, INSET_CENTRE_Y - 3, 6, 6}, isPureYellow), 34);
    // The overlay still shows the camera's values, over the grey.
    EXPECT_EQ(countTextDifferences(before, swapped, OVERLAY_LINES), 0);

    ASSERT_TRUE(session.pressKey("v"));
    EXPECT_TRUE(waitForPicture(before)) << "a second \"v\" did not give back the start-up frame";
}

}  // namespace
