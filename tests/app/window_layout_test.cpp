// The window's layout without a window: the default size as it has always been, and at every
// size and combination of panels, every rectangle inside the window and none over another.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help_panel_text.h"

namespace {

std::string describe(const ScreenRect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + "}";
}

void expectRect(const ScreenRect& actual, const ScreenRect& expected, const std::string& name) {
    EXPECT_EQ(describe(actual), describe(expected)) << name;
}

LayoutRequest request(int width, int height) {
    LayoutRequest r;
    r.windowWidth = width;
    r.windowHeight = height;
    r.matricesPanelColumns = 56;
    return r;
}

TEST(WindowLayoutTest, TheDefaultSizeKeepsTheInsetThePanelsAndRoomForFortyFiveKeyRows) {
    LayoutRequest shown = request(1200, 800);
    const WindowLayout plain = layoutWindow(shown);
    expectRect(plain.firstView, {0, 0, 1200, 800}, "main view");
    expectRect(plain.secondView, {13, 13, 400, 250}, "inset");
    expectRect(plain.matricesPanel, {}, "matrices panel hidden");
    expectRect(plain.help.rect, {}, "help hidden");
    // The screenshot's notice, "Saved camview-0001.png", 13 pixels from the top-right corner.
    expectRect(placeNotice(plain, 1200, 800, 22), {1011, 774, 176, 13}, "notice");

    shown.matricesPanelLines = 19;
    shown.helpShown = true;
    const WindowLayout panels = layoutWindow(shown);
    expectRect(panels.secondView, {13, 13, 400, 250}, "inset with the panels");
    // 56 columns of 8 pixels and 19 lines of 13, with 6 pixels of padding, 13 from the corner.
    expectRect(panels.matricesPanel, {727, 13, 460, 259}, "matrices panel");
    EXPECT_EQ(panels.matricesPanelLines, 19);
    // Without the matrices panel the help has the whole height right of the inset.
    shown.matricesPanelLines = 0;
    const HelpPanelLayout help = layoutWindow(shown).help;
    EXPECT_EQ(help.rect.x, 421);
    EXPECT_EQ(help.rect.top(), 787);
    EXPECT_GE(help.rowsPerPage, 45);
    EXPECT_EQ(help.pageCount, 1);
}

TEST(WindowLayoutTest, ThePanelsStayInsideTheWindowAndClearOfTheViewsAndTheirText) {
    struct Size {
        int width;
        int height;
    };
    const Size sizes[] = {{1200, 800}, {1920, 1080}, {1024, 768}, {900, 600},
                          {800, 600},  {700, 700},   {640, 480}};
    for (const Size& size : sizes) {
        for (int shown = 0; shown < 16; ++shown) {
            LayoutRequest r = request(size.width, size.height);
            r.matricesPanelLines = (shown & 1) != 0 ? 25 : 0;
            r.helpShown = (shown & 2) != 0;
            r.sideBySide = (shown & 4) != 0;
            if ((shown & 8) != 0) {
                r.viewOverlayLines = 7;
                r.viewOverlayColumns = 48;
            }
            const std::string name = std::to_string(size.width) + " by " +
                                     std::to_string(size.height) + ", case " +
                                     std::to_string(shown);
            const WindowLayout layout = layoutWindow(r);
            struct Named {
                const char* what;
                ScreenRect rect;
            };
            std::vector<Named> parts = {{"matrices panel", layout.matricesPanel},
                                        {"help panel", layout.help.rect},
                                        {"overlay block", layout.overlayBlock},
                                        {"overlay help line", layout.overlayHelpLine},
                                        {"camera data lines", layout.viewOverlay}};
            // The screenshot's notice, as long as "Saved camview-0001.png" and a little longer.
            for (const int columns : {22, 30}) {
                parts.push_back({"notice", placeNotice(layout, size.width, size.height, columns)});
            }
            if (!r.sideBySide) {
                parts.push_back({"inset", layout.secondView});
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const ScreenRect& rect = parts[i].rect;
                if (rect.width == 0) {
                    continue;
                }
                EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.right() <= size.width &&
                            rect.top() <= size.height)
                    << name << ": " << parts[i].what << " " << describe(rect);
                for (std::size_t j = i + 1; j < parts.size(); ++j) {
                    // Two notices are one in turn; one may lie over the inset's picture.
                    if ((i >= 5 && j < 7) || (i >= 5 && parts[j].what == std::string("inset"))) {
                        continue;
                    }
                    EXPECT_FALSE(overlap(rect, parts[j].rect))
                        << name << ": " << parts[i].what << " " << describe(rect) << " and "
                        << parts[j].what << " " << describe(parts[j].rect);
                }
            }
            // Every line of the matrices panel fits, unless the key help took its room.
            if (r.matricesPanelLines > 0 && size.height >= 600 && !r.helpShown) {
                EXPECT_EQ(layout.matricesPanelLines, r.matricesPanelLines) << name;
            }
            if (r.helpShown) {
                EXPECT_GE(layout.help.rowsPerPage, 8) << name;
            }
        }
    }
}

TEST(WindowLayoutTest, AWindowTooSmallForThePanelsStillGetsALayout) {
    for (const int side : {0, 1, 50, 120}) {
        LayoutRequest r = request(side * 2, side);
        r.matricesPanelLines = 25;
        r.helpShown = true;
        r.helpPage = 3;
        r.viewOverlayLines = 7;
        r.viewOverlayColumns = 48;
        const WindowLayout layout = layoutWindow(r);
        EXPECT_GE(layout.help.pageCount, 1) << side;
        EXPECT_GE(layout.help.page, 0) << side;
        EXPECT_LT(layout.help.page, layout.help.pageCount) << side;
        EXPECT_GE(layout.matricesPanelLines, 0) << side;
    }
}

TEST(WindowLayoutTest, SideBySideSplitsTheWindowIntoTwoEqualViews) {
    LayoutRequest r = request(1200, 800);
    r.sideBySide = true;
    const WindowLayout even = layoutWindow(r);
    expectRect(even.firstView, {0, 0, 600, 800}, "left");
    expectRect(even.secondView, {600, 0, 600, 800}, "right");
    r.windowWidth = 641;
    const WindowLayout odd = layoutWindow(r);
    expectRect(odd.firstView, {0, 0, 320, 800}, "left, odd width");
    expectRect(odd.secondView, {320, 0, 321, 800}, "right, odd width");
}

TEST(WindowLayoutTest, SmallWindowsNarrowTheInsetOnlyForAPanelThatNeedsTheRoom) {
    struct Row {
        const char* name;
        int width;
        int height;
        bool matrices;
        bool help;
        ScreenRect inset;
    };
    const Row rows[] = {
        {"640 by 480, nothing shown", 640, 480, false, false, {13, 13, 400, 250}},
        // The matrices panel at 800 - 13 - 460 leaves 306 pixels for the inset.
        {"800 by 600, matrices panel", 800, 600, true, false, {13, 13, 306, 191}},
        // The panel's 460 pixels leave 146 for the inset.
        {"640 by 480, matrices panel", 640, 480, true, false, {13, 13, 146, 91}},
        // Scaled with the window, 640 / 1200 of 400 pixels.
        {"640 by 480, key help", 640, 480, false, true, {13, 13, 213, 133}},
    };
    for (const Row& row : rows) {
        LayoutRequest r = request(row.width, row.height);
        r.matricesPanelLines = row.matrices ? 19 : 0;
        r.helpShown = row.help;
        expectRect(layoutWindow(r).secondView, row.inset, row.name);
    }
}

TEST(WindowLayoutTest, TheHelpPageStaysWithinThePagesTheWindowHas) {
    LayoutRequest r = request(640, 480);
    r.helpShown = true;
    r.helpPage = 1000;
    const HelpPanelLayout help = layoutWindow(r).help;
    EXPECT_GT(help.pageCount, 1);
    EXPECT_EQ(help.page, help.pageCount - 1);
    const HelpPagination pagination = paginateKeyHelp(help.columns, help.rowsPerPage);
    EXPECT_EQ(pagination.pageCount, help.pageCount);
    EXPECT_TRUE(pagination.fits);
}

}  // namespace
