// Draws the matrices panel with the overlay's bitmap font, right-aligned in the window's right
// half and above its bottom edge, clear of the overlay at the left.
#include "app/matrices_panel.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/matrices_panel_text.h"
#include "app/overlay.h"
#include "app/scene.h"

namespace {

constexpr float TEXT_COLOUR[4] = {0.85f, 0.9f, 1, 1};
constexpr float BACKING_COLOUR[4] = {0.05f, 0.05f, 0.1f, 0.85f};
constexpr int LINE_HEIGHT = 13;
constexpr int PADDING = 6;
// Away from the window's right and bottom edges, as the inset is from the left and bottom.
constexpr int MARGIN = 13;

}  // namespace

void drawMatricesPanel() {
    const int width = MATRICES_PANEL_COLUMNS * HUD_CHARACTER_WIDTH + 2 * PADDING;
    const int lineCount = matricesPanelLineCount();
    const int height = lineCount * LINE_HEIGHT + 2 * PADDING;
    const int left = std::max(windowWidth / 2, windowWidth - MARGIN - width);
    const int bottom = MARGIN;

    // Over everything drawn so far, whole.
    beginScreenDrawing();
    glColor4fv(BACKING_COLOUR);
    glRecti(left, bottom, left + width, bottom + height);

    char line[MATRICES_PANEL_LINE_CAPACITY];
    for (int i = 0; i < lineCount; ++i) {
        const int baseline = bottom + height - PADDING - LINE_HEIGHT * (i + 1) + 3;
        drawText(formatMatricesPanelLine(i, line, sizeof line), left + PADDING, baseline,
                 TEXT_COLOUR, hudFont);
    }
    endScreenDrawing();
}
