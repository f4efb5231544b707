// What "v" and "h" show in a real window: the views swapped and back, the key-help panel and
// back, the overlay with the camera's values throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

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

TEST_F(ViewsWindowTest, BShowsTheTwoViewsSideBySideAndBack) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    ASSERT_TRUE(session.pressKey("b"));
    const PixelRect left{0, 130, WIDTH / 2, HEIGHT - 130};
    const PixelRect right{WIDTH / 2, 0, WIDTH / 2, HEIGHT};
    const Screenshot split = shotDifferentFromIn(before, right);
    // The observer's grey fills the right half, none of it is left at the lower left.
    EXPECT_GE(split.count(right, isInsetGrey), area(right) * 6 / 10);
    EXPECT_EQ(split.count(left, isInsetGrey), 0);
    // The camera's view keeps its target marker at its centre, the left half's.
    EXPECT_GE(split.count({WIDTH / 4 - 3, CENTRE_Y - 3, 6, 6}, isPureYellow), 34);
    EXPECT_EQ(countTextDifferences(before, split, OVERLAY_LINES), 0);

    ASSERT_TRUE(session.pressKey("b"));
    EXPECT_TRUE(waitForPicture(before)) << "a second \"b\" did not give back the start-up frame";
}

// Side by side, the pointer steers from the centre of the camera's half: there the camera looks
// straight ahead as at start-up; swapped, from the right half's centre.
TEST_F(ViewsWindowTest, SideBySideThePointerSteersFromTheCentreOfTheCamerasHalf) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    struct Row {
        const char* name;
        const char* key;  // pressed with the camera straight ahead
        int centreX;      // the camera's half's centre column
    };
    const Row rows[] = {
        {"left half", "b", WIDTH / 4},
        {"swapped, right half", "v", WIDTH * 3 / 4},
    };
    Screenshot previous = before;
    for (const Row& row : rows) {
        // The camera's half below the overlay's lines.
        const PixelRect half{row.centreX - WIDTH / 4, 130, WIDTH / 2, HEIGHT - 130};
        ASSERT_TRUE(session.pressKey(row.key)) << row.name;
        const Screenshot ahead = shotDifferentFromIn(previous, half);
        Screenshot shot;
        ASSERT_TRUE(session.movePointer(row.centreX + 60, CENTRE_Y + 40)) << row.name;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(ahead, s, half, 24) > 500; }, shot))
            << row.name << ": the pointer did not turn the camera";
        ASSERT_TRUE(session.movePointer(row.centreX, CENTRE_Y)) << row.name;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(ahead, s, half, 24) <= 20; }, shot))
            << row.name << ": the half's centre does not give the camera's angles of 0";
        previous = shot;
    }
}

// Inside the help panel, which starts 8 pixels right of the inset and 13 from the top.
constexpr PixelRect PANEL_PART{423, 15, 600, 200};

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

// The smallest rectangle around the pixels that pass the test; empty when none does.
// With a radius, only pixels whose whole square of side 2 radius + 1 passes count.
PixelRect boundsOf(const Screenshot& shot, const std::function<bool(Rgb)>& test, int radius = 0) {
    int left = shot.width;
    int top = shot.height;
    int right = -1;
    int bottom = -1;
    for (int y = radius; y < shot.height - radius; ++y) {
        for (int x = radius; x < shot.width - radius; ++x) {
            if (test(shot.at(x, y)) &&
                (radius == 0 || shot.countSolid({x, y, 1, 1}, test, radius) == 1)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? PixelRect{0, 0, 0, 0}
                     : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.width > 0 && b.width > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describe(const PixelRect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + "}";
}

bool near(Rgb p, int r, int g, int b) {
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
}

// Each part of the window found by its own colours: the inset's grey, the overlay's white text
// at the top, the matrices panel's blue-white text, the key help's grey text and yellow title.
void expectNothingOverlaps(const Screenshot& shot, const std::string& name) {
    struct Part {
        const char* what;
        PixelRect bounds;
    };
    const Part parts[] = {
        // Filled grey, not the grey edge of a smoothed grid line.
        {"inset", boundsOf(shot, isInsetGrey, 2)},
        {"overlay", boundsOf(shot.crop({0, 0, shot.width, 130}),
                             [](Rgb p) { return near(p, 255, 255, 255); })},
        {"matrices panel", boundsOf(shot, [](Rgb p) { return near(p, 217, 230, 255); })},
        {"key help",
         boundsOf(shot, [](Rgb p) { return near(p, 230, 230, 230) || near(p, 255, 255, 102); })},
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const PixelRect& r = parts[i].bounds;
        // Nothing runs off: text keeps a few pixels from the window's right and bottom edges.
        EXPECT_TRUE(r.width == 0 ||
                    (r.x + r.width <= shot.width - 4 && r.y + r.height <= shot.height - 4))
            << name << ": " << parts[i].what << " " << describe(r);
        for (std::size_t j = i + 1; j < std::size(parts); ++j) {
            EXPECT_FALSE(overlaps(r, parts[j].bounds))
                << name << ": " << parts[i].what << " " << describe(r) << " and " << parts[j].what
                << " " << describe(parts[j].bounds);
        }
    }
}

// With the key help at the top right, the screenshot's notice goes elsewhere: the panel's title
// and its first rows stay as they were while the notice shows.
TEST_F(ViewsWindowTest, TheScreenshotNoticeKeepsClearOfTheKeyHelp) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    ASSERT_TRUE(session.pressKey("h"));
    const Screenshot help = shotDifferentFromIn(before, PANEL_PART);
    // The panel's top, from its title across to where the notice stood without it.
    const PixelRect panelTop{423, 13, 700, 40};
    ASSERT_GE(help.count(panelTop, isPanelText), 300) << "no key help at the top";
    ASSERT_TRUE(session.pressKey("p"));
    Screenshot notice;
    ASSERT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) {
            return countDifferences(help, s, {0, 16, WIDTH, HEIGHT - 16}, 24) >= 40;
        },
        notice))
        << "no notice";
    EXPECT_EQ(countDifferences(help, notice, panelTop, 24), 0) << "the notice lies over the help";
}

TEST_F(ViewsWindowTest, ThePanelsKeepClearOfTheInsetTheOverlayAndEachOtherInSmallWindows) {
    startViewer(true);
    for (const PixelRect size : {PixelRect{0, 0, 800, 600}, PixelRect{0, 0, 640, 480}}) {
        const std::string name = std::to_string(size.width) + " by " + std::to_string(size.height);
        ASSERT_TRUE(session.resizeWindow(size.width, size.height)) << name;
        ASSERT_TRUE(session.movePointer(size.width / 2, size.height / 2)) << name;
        sleepMs(300);
        const Screenshot plain = settledShot();
        ASSERT_TRUE(session.pressKey("m")) << name;
        const Screenshot matrices =
            shotDifferentFromIn(plain, {0, 130, size.width, size.height - 130});
        EXPECT_GT(matrices.count({0, 0, size.width, size.height},
                                 [](Rgb p) { return near(p, 217, 230, 255); }),
                  1000)
            << name << ": no matrices panel";
        expectNothingOverlaps(matrices, name + ", matrices panel");
        ASSERT_TRUE(session.pressKey("h")) << name;
        const Screenshot both = shotDifferentFromIn(matrices, {0, 0, size.width, size.height});
        EXPECT_GT(both.count({0, 0, size.width, size.height},
                             [](Rgb p) { return near(p, 230, 230, 230); }),
                  1000)
            << name << ": no key help";
        expectNothingOverlaps(both, name + ", matrices panel and key help");
        // Through every page of the key help, then without the panels: the plain picture again.
        const PixelRect below{0, 16, size.width, size.height - 16};
        int presses = 0;
        while (presses < 10 && countDifferences(matrices, settledShot(), below, 24) > 20) {
            ASSERT_TRUE(session.pressKey("h")) << name;
            ++presses;
        }
        EXPECT_GE(presses, 2) << name << ": the key help has one page";
        EXPECT_LT(presses, 10) << name << ": the key help did not go";
        ASSERT_TRUE(session.pressKey("m")) << name;
        Screenshot last;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(plain, s, below, 24) <= 20; }, last))
            << name << ": the matrices panel did not go";
    }
}

}  // namespace
