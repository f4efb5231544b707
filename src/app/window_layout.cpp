// Lays out the window: the inset at the lower-left, the matrices panel at the lower-right, and the
// key-help panel in the free column that needs the fewest pages, the inset giving way to both.
#include "app/window_layout.h"

#include <algorithm>
#include <cmath>

#include "app/help_panel_text.h"
#include "app/overlay_text.h"

namespace {

// The inset's size in the default window, and its width over its height.
constexpr int INSET_FULL_WIDTH = 400;
constexpr int INSET_FULL_HEIGHT = 250;
constexpr double INSET_ASPECT = 1.6;
// An inset narrower than this shows too little; the matrices panel goes above it instead.
constexpr int INSET_MIN_WIDTH = 140;
// A key help with fewer rows per page than this is not worth reading.
constexpr int HELP_MIN_ROWS = 8;
// From the window's edges, and between a panel and what it keeps clear of.
constexpr int MARGIN = 13;
constexpr int GAP = 8;
// The overlay's block of lines is at most 40 characters after a 1 pixel indent, the help line at
// the bottom 56.
constexpr int OVERLAY_BLOCK_COLUMNS = 40;
constexpr int OVERLAY_HELP_LINE_COLUMNS = 56;
// A line of text from the font's descent to the top of its capitals.
constexpr int TEXT_LINE_HEIGHT = 13;

int textWidth(int columns) { return 1 + columns * HUD_CHARACTER_WIDTH; }

// The inset's size in a window smaller than the default, as it would be scaled with the window:
// what it gives up where the key help needs the room.
int scaledInsetWidth(int windowWidth, int windowHeight) {
    const double scale = std::min({1.0, static_cast<double>(windowWidth) / DEFAULT_WINDOW_WIDTH,
                                   static_cast<double>(windowHeight) / DEFAULT_WINDOW_HEIGHT});
    return std::max(1, static_cast<int>(std::lround(INSET_FULL_WIDTH * scale)));
}

void narrowInset(ScreenRect& inset, int width) {
    inset.width = width;
    inset.height = std::max(1, static_cast<int>(std::lround(width / INSET_ASPECT)));
}

// The camera data's lines stand at the top-right corner; in a window too narrow for them beside
// the overlay's block they go below it, right-aligned still, and the inset gives way to them.
void placeOverlayText(const LayoutRequest& request, WindowLayout& layout) {
    const int height = request.windowHeight;
    const int blockHeight = (HUD_LINE_COUNT - 1) * OVERLAY_LINE_HEIGHT + TEXT_DESCENT;
    layout.overlayBlock = {0, height - blockHeight, textWidth(OVERLAY_BLOCK_COLUMNS), blockHeight};
    layout.overlayHelpLine = {0, 0, textWidth(OVERLAY_HELP_LINE_COLUMNS), MARGIN - 1};
    if (request.viewOverlayLines <= 0) {
        return;
    }
    const int width = request.viewOverlayColumns * HUD_CHARACTER_WIDTH + VIEW_OVERLAY_MARGIN;
    const int lines = request.viewOverlayLines * OVERLAY_LINE_HEIGHT + TEXT_DESCENT;
    ScreenRect& viewOverlay = layout.viewOverlay;
    viewOverlay = {request.windowWidth - width, height - lines, width, lines};
    if (!overlap(viewOverlay, layout.overlayBlock)) {
        return;
    }
    viewOverlay.y = layout.overlayBlock.y - GAP - lines;
    ScreenRect& inset = layout.secondView;
    if (!request.sideBySide && overlap(viewOverlay, inset)) {
        const int room = std::max(1, viewOverlay.y - GAP - inset.y);
        narrowInset(inset, std::max(1, static_cast<int>(room * INSET_ASPECT)));
    }
}

bool overlapsColumn(const ScreenRect& rect, int left, int right) {
    return rect.width > 0 && rect.height > 0 && rect.x < right && left < rect.right();
}

// The highest a panel in the column from left to right may reach: below the text at the top.
int columnTop(const WindowLayout& layout, int windowHeight, int left, int right) {
    int top = windowHeight - MARGIN;
    for (const ScreenRect* text : {&layout.overlayBlock, &layout.viewOverlay}) {
        if (overlapsColumn(*text, left, right)) {
            top = std::min(top, text->y - GAP);
        }
    }
    return top;
}

// The lowest it may reach: above the inset and the matrices panel.
int columnBottom(const WindowLayout& layout, bool withInset, int left, int right) {
    int bottom = MARGIN;
    if (withInset && overlapsColumn(layout.secondView, left, right)) {
        bottom = std::max(bottom, layout.secondView.top() + GAP);
    }
    if (overlapsColumn(layout.matricesPanel, left, right)) {
        bottom = std::max(bottom, layout.matricesPanel.top() + GAP);
    }
    return bottom;
}

// At the lower-right corner; the inset narrows to keep clear of it, or, where it would become
// too small, the panel stands on top of it. The panel shows as many of its lines as fit.
void placeMatricesPanel(const LayoutRequest& request, WindowLayout& layout) {
    if (request.matricesPanelLines <= 0) {
        return;
    }
    const int width =
        std::min(request.matricesPanelColumns * HUD_CHARACTER_WIDTH + 2 * MATRICES_PADDING,
                 request.windowWidth - 2 * MARGIN);
    const int left = std::max(MARGIN, request.windowWidth - MARGIN - width);
    int bottom = MARGIN;
    ScreenRect& inset = layout.secondView;
    if (!request.sideBySide && inset.right() + GAP > left) {
        const int narrower = left - GAP - inset.x;
        if (narrower >= INSET_MIN_WIDTH) {
            narrowInset(inset, narrower);
        } else {
            bottom = inset.top() + GAP;
        }
    }
    const int top = columnTop(layout, request.windowHeight, left, left + width);
    const int room = (top - bottom - 2 * MATRICES_PADDING) / MATRICES_LINE_HEIGHT;
    layout.matricesPanelLines = std::clamp(room, 0, request.matricesPanelLines);
    layout.matricesPanel = {
        left, bottom, width,
        layout.matricesPanelLines * MATRICES_LINE_HEIGHT + 2 * MATRICES_PADDING};
}

struct HelpColumn {
    int left;
    int right;
    int bottom;
    int top;
    int columns;      // characters per line inside the padding
    int rowsPerPage;  // key rows under each page's title
    HelpPagination pagination;
};

HelpColumn helpColumn(const LayoutRequest& request, const WindowLayout& layout, int left) {
    HelpColumn column{left, request.windowWidth - MARGIN, 0, 0, 0, 0, {}};
    column.top = columnTop(layout, request.windowHeight, column.left, column.right);
    column.bottom = columnBottom(layout, !request.sideBySide, column.left, column.right);
    column.columns = (column.right - column.left - 2 * HELP_PADDING) / HUD_CHARACTER_WIDTH;
    // The title and a blank line head every page.
    column.rowsPerPage = (column.top - column.bottom - 2 * HELP_PADDING) / HELP_LINE_HEIGHT - 2;
    column.pagination = paginateKeyHelp(column.columns, column.rowsPerPage);
    return column;
}

bool fewerPages(const HelpColumn& a, const HelpColumn& b) {
    if (a.pagination.fits != b.pagination.fits) {
        return a.pagination.fits;
    }
    return a.pagination.pageCount < b.pagination.pageCount;
}

// Of the columns right of the inset, right of the overlay's block and across the whole window, the
// first that shows the key table on the fewest pages.
HelpColumn bestHelpColumn(const LayoutRequest& request, const WindowLayout& layout) {
    HelpColumn best = helpColumn(request, layout, layout.overlayBlock.right() + GAP);
    if (!request.sideBySide) {
        const HelpColumn rightOfInset =
            helpColumn(request, layout, layout.secondView.right() + GAP);
        if (!fewerPages(best, rightOfInset)) {
            best = rightOfInset;
        }
    }
    const HelpColumn wide = helpColumn(request, layout, MARGIN);
    if (fewerPages(wide, best)) {
        best = wide;
    }
    return best;
}

// The key help in its best column; in a window smaller than the default, the inset shrinks with
// the window where that saves the help pages.
void placeHelpPanel(const LayoutRequest& request, WindowLayout& layout) {
    if (!request.helpShown) {
        return;
    }
    HelpColumn best = bestHelpColumn(request, layout);
    const int scaledWidth = scaledInsetWidth(request.windowWidth, request.windowHeight);
    if (!request.sideBySide && scaledWidth < layout.secondView.width) {
        WindowLayout smallerInset = layout;
        narrowInset(smallerInset.secondView, scaledWidth);
        const HelpColumn column = bestHelpColumn(request, smallerInset);
        if (fewerPages(column, best)) {
            best = column;
            layout.secondView = smallerInset.secondView;
        }
    }
    HelpPanelLayout& help = layout.help;
    const HelpPagination& pagination = best.pagination;
    help.columns = best.columns;
    help.rowsPerPage = best.rowsPerPage;
    help.pageCount = std::max(1, pagination.pageCount);
    help.page = std::clamp(request.helpPage, 0, help.pageCount - 1);
    const int width = std::min(best.right - best.left,
                               pagination.widestLine * HUD_CHARACTER_WIDTH + 2 * HELP_PADDING);
    const int height = (pagination.fullestPage + 2) * HELP_LINE_HEIGHT + 2 * HELP_PADDING;
    help.rect = {best.left, best.top - height, width, height};
}

// Moves a line of text down until it lies over none of the panels and the views' text (it may
// lie over the views' pictures); false when it reaches the bottom first.
bool slideBelowText(const WindowLayout& layout, ScreenRect& line) {
    const ScreenRect* const kept[] = {&layout.overlayBlock, &layout.overlayHelpLine,
                                      &layout.viewOverlay, &layout.help.rect,
                                      &layout.matricesPanel};
    for (bool moved = true; moved;) {
        moved = false;
        for (const ScreenRect* part : kept) {
            if (overlap(line, *part)) {
                line.y = part->y - GAP - line.height;
                moved = true;
            }
        }
        if (line.y < 0) {
            return false;
        }
    }
    return true;
}

WindowLayout layoutEverything(const LayoutRequest& request) {
    WindowLayout layout;
    layoutViews(request.windowWidth, request.windowHeight, request.sideBySide, layout.firstView,
                layout.secondView);
    placeOverlayText(request, layout);
    placeMatricesPanel(request, layout);
    placeHelpPanel(request, layout);
    return layout;
}

}  // namespace

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.right() &&
           b.x < a.right() && a.y < b.top() && b.y < a.top();
}

void layoutViews(int windowWidth, int windowHeight, bool sideBySide, ScreenRect& firstView,
                 ScreenRect& secondView) {
    if (sideBySide) {
        const int half = windowWidth / 2;
        firstView = {0, 0, half, windowHeight};
        secondView = {half, 0, windowWidth - half, windowHeight};
        return;
    }
    firstView = {0, 0, windowWidth, windowHeight};
    secondView = {MARGIN, MARGIN, INSET_FULL_WIDTH, INSET_FULL_HEIGHT};
}

WindowLayout layoutWindow(const LayoutRequest& request) {
    const WindowLayout layout = layoutEverything(request);
    if (!request.helpShown || request.matricesPanelLines == 0 ||
        layout.help.rowsPerPage >= HELP_MIN_ROWS) {
        return layout;
    }
    // Too small a window for both panels: the key help, asked for last, takes the matrices
    // panel's room until it is hidden again.
    LayoutRequest withoutMatrices = request;
    withoutMatrices.matricesPanelLines = 0;
    return layoutEverything(withoutMatrices);
}

ScreenRect placeNotice(const WindowLayout& layout, int windowWidth, int windowHeight, int columns) {
    const int width = columns * HUD_CHARACTER_WIDTH;
    const int top = windowHeight - MARGIN - TEXT_LINE_HEIGHT;
    const ScreenRect topRight{windowWidth - MARGIN - width, top, width, TEXT_LINE_HEIGHT};
    ScreenRect notice = topRight;
    if (slideBelowText(layout, notice)) {
        return notice;
    }
    notice = {MARGIN, top, width, TEXT_LINE_HEIGHT};
    if (slideBelowText(layout, notice)) {
        return notice;
    }
    // Too long for the room down either edge (a long reason for a failed save): the top right,
    // as in a window without panels.
    return topRight;
}
