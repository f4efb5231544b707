// Draws the matrices panel with the overlay's bitmap font in the rectangle the window's layout
// keeps for it, clear of the overlay and the inset.
#include "app/matrices_panel.h"

#include <GL/freeglut.h>

#include "app/matrices_panel_text.h"
#include "app/overlay.h"

namespace {

constexpr float TEXT_COLOUR[4] = {0.85f, 0.9f, 1, 1};
constexpr float BACKING_COLOUR[4] = {0.05f, 0.05f, 0.1f, 0.85f};

}  // namespace

void drawMatricesPanel(const ScreenRect& rect, int lines) {
    // Over everything drawn so far, whole.
    beginScreenDrawing();
    glColor4fv(BACKING_COLOUR);
    glRecti(rect.x, rect.y, rect.right(), rect.top());

    char line[MATRICES_PANEL_LINE_CAPACITY];
    for (int i = 0; i < lines; ++i) {
        const int baseline =
            rect.top() - MATRICES_PADDING - MATRICES_LINE_HEIGHT * (i + 1) + TEXT_DESCENT;
        drawText(formatMatricesPanelLine(i, line, sizeof line), rect.x + MATRICES_PADDING, baseline,
                 TEXT_COLOUR, hudFont);
    }
    endScreenDrawing();
}
