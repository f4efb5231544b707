// The camera data's lines of text over the main view, right-aligned in the place the layout gives
// them.
#include "app/view_overlay.h"

#include <algorithm>
#include <cstring>

#include "app/overlay.h"
#include "app/overlay_text.h"
#include "app/view_overlay_text.h"
#include "app/view_photos.h"
#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

constexpr float VIEW_TEXT_COLOUR[4] = {1, 0.75f, 0.35f, 1};
constexpr float PROGRESS_COLOUR[4] = {0.8f, 0.8f, 0.8f, 1};

void drawRightAligned(const char* text, int line, const ScreenRect& place, const float* colour) {
    const int width = static_cast<int>(std::strlen(text)) * HUD_CHARACTER_WIDTH;
    drawText(text, place.right() - VIEW_OVERLAY_MARGIN - width,
             place.top() - OVERLAY_LINE_HEIGHT * (line + 1), colour, hudFont);
}

}  // namespace

void measureViewOverlay(int& lines, int& columns) {
    lines = 0;
    columns = 0;
    if (!hasCameraData()) {
        return;
    }
    char text[VIEW_LINE_CAPACITY];
    const auto measure = [&](const char* line) {
        ++lines;
        columns = std::max(columns, static_cast<int>(std::strlen(line)));
    };
    if (isViewSelected()) {
        for (int line = 0; line < VIEW_LINE_COUNT; ++line) {
            measure(formatViewLine(line, text, sizeof text));
        }
    }
    formatPhotoProgress(photosFinished(), photosTotal(), text, sizeof text);
    if (text[0] != '\0') {
        measure(text);
    }
}

void drawViewOverlay(const ScreenRect& place) {
    if (!hasCameraData()) {
        return;
    }
    beginScreenDrawing();
    char text[VIEW_LINE_CAPACITY];
    int line = 0;
    if (isViewSelected()) {
        for (; line < VIEW_LINE_COUNT; ++line) {
            drawRightAligned(formatViewLine(line, text, sizeof text), line, place,
                             VIEW_TEXT_COLOUR);
        }
    }
    formatPhotoProgress(photosFinished(), photosTotal(), text, sizeof text);
    if (text[0] != '\0') {
        drawRightAligned(text, line, place, PROGRESS_COLOUR);
    }
    endScreenDrawing();
}
