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

// Inside the help panel, which starts 330 pixels from the left and 13 from the top.
constexpr PixelRect PANEL_PART{332, 15, 600, 200};

bool isDark(Rgb p) { return p.r <= 60 && p.g <= 60 && p.b <= 60; }
// The panel's light grey text and its pale yellow title.
bool isPanelText(Rgb p) { return p.r >= 200 && p.g >= 200 && p.b >= 90; }

TEST_F(ViewsWindowTest, HAndF1ShowTheKeyHelpOverTheMainViewAndHideItAgain) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    for (const char* key : {"h", "F1"}) {
        ASSERT_TRUE(session.pressKey(key)) << key;
        const Screenshot shown = shotDifferentFromIn(before, PANEL_PART);
        // Light text on a dark backing: the grid and the axes behind it stay dark.
        EXPECT_GE(shown.count(PANEL_PART, isPanelText), 2000) << key;
        EXPECT_EQ(shown.count(PANEL_PART, [](Rgb p) { return isDark(p) || isPanelText(p); }),
                  area(PANEL_PART))
            << key;
        // The overlay and the inset are as they were.
        EXPECT_EQ(countTextDifferences(before, shown, OVERLAY_LINES), 0) << key;
        EXPECT_EQ(countDifferences(before, shown, INSET, 24), 0) << key;

        ASSERT_TRUE(session.pressKey(key)) << key;
        EXPECT_TRUE(waitForPicture(before)) << key << " again did not give back the start-up frame";
    }
}

}  // namespace
