// Where the views and the panels go in the window: a function of the window's size and of what is
// shown, with no OpenGL, so that every size can be checked without a window. The inset keeps its
// 400 by 250 pixels at (13, 13) unless a panel needs the room in a smaller window; the panels take
// the room the views and their text leave, so that nothing lies over anything else.
#pragma once

// A rectangle of window pixels, origin at the window's lower-left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int top() const { return y + height; }
};

bool overlap(const ScreenRect& a, const ScreenRect& b);

// The window's size at start-up: the inset has its full size there, and smaller windows scale it
// down.
constexpr int DEFAULT_WINDOW_WIDTH = 1200;
constexpr int DEFAULT_WINDOW_HEIGHT = 800;

// The width in pixels of each character of the 8 by 13 bitmap font all the text is drawn in, for
// text laid out in columns.
constexpr int HUD_CHARACTER_WIDTH = 8;
// The matrices panel's lines, their height and the panel's padding around them, in pixels.
constexpr int MATRICES_LINE_HEIGHT = 13;
constexpr int MATRICES_PADDING = 6;
// The key-help panel's lines and padding.
constexpr int HELP_LINE_HEIGHT = 15;
constexpr int HELP_PADDING = 8;
// Below its baseline, the 8 by 13 font reaches this far.
constexpr int TEXT_DESCENT = 3;
// The camera data's lines of text keep this far in from their place's right edge.
constexpr int VIEW_OVERLAY_MARGIN = 6;

// What the layout makes room for besides the two views.
struct LayoutRequest {
    int windowWidth = 0;
    int windowHeight = 0;
    bool sideBySide = false;       // two equal views instead of the main view and its inset
    int matricesPanelLines = 0;    // 0 while the matrices panel is hidden
    int matricesPanelColumns = 0;  // its width in characters
    int viewOverlayLines = 0;      // the camera data's lines at the top-right corner
    int viewOverlayColumns = 0;    // the longest of them, in characters
    int helpPage = 0;              // the key-help page shown, when helpShown
    bool helpShown = false;
};

struct HelpPanelLayout {
    ScreenRect rect;      // the panel's backing, empty while it is hidden
    int columns = 0;      // characters per line
    int rowsPerPage = 0;  // lines of key rows under the title
    int pageCount = 1;    // at this window size
    int page = 0;         // the page shown, within pageCount
};

struct WindowLayout {
    // The view that fills the window (the left half side by side) and the inset (the right half).
    ScreenRect firstView;
    ScreenRect secondView;
    // The matrices panel's backing and the lines of it that fit; empty while it is hidden.
    ScreenRect matricesPanel;
    int matricesPanelLines = 0;
    HelpPanelLayout help;
    // The text the views carry, which the panels keep clear of: the overlay's block at the
    // top-left, its help line at the bottom-left, the camera data's lines at the top-right.
    ScreenRect overlayBlock;
    ScreenRect overlayHelpLine;
    ScreenRect viewOverlay;
};

// The two views alone, as the projections need them.
void layoutViews(int windowWidth, int windowHeight, bool sideBySide, ScreenRect& firstView,
                 ScreenRect& secondView);

WindowLayout layoutWindow(const LayoutRequest& request);

// The one line of a passing notice, columns characters long: at the window's top right, or,
// where a panel or text of the layout is there, below it down the right edge, or else down the
// left edge.
ScreenRect placeNotice(const WindowLayout& layout, int windowWidth, int windowHeight, int columns);
