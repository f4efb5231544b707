// Lays out the key table as two columns of bitmap text on a half-transparent dark rectangle, in
// window pixels, with the depth test off so that nothing of the world cuts through it.
#include "app/help_panel.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/key_table.h"
#include "app/overlay.h"
#include "app/scene.h"

namespace {

constexpr const char* TITLE = "Keys and pointer (h or F1 hides this list)";
constexpr float TEXT_COLOUR[4] = {0.9f, 0.9f, 0.9f, 1};
constexpr float TITLE_COLOUR[4] = {1, 1, 0.4f, 1};
// Right of the overlay's lines, which are at most 40 characters of 8 pixels wide.
constexpr int PANEL_LEFT = 330;
constexpr int PANEL_TOP = 13;
constexpr int PADDING = 8;
constexpr int ROW_HEIGHT = 16;
// Below the baseline, the 8 by 13 font reaches this far.
constexpr int DESCENT = 3;
constexpr int COLUMN_GAP = 2;

int longestInput() {
    std::size_t longest = 0;
    for (const KeyHelp& row : KEY_TABLE) {
        longest = std::max(longest, std::strlen(row.input));
    }
    return static_cast<int>(longest);
}

int longestRow(int inputColumn) {
    std::size_t longest = std::strlen(TITLE);
    for (const KeyHelp& row : KEY_TABLE) {
        longest = std::max(longest, inputColumn + COLUMN_GAP + std::strlen(row.effect));
    }
    return static_cast<int>(longest);
}

void drawBacking(int left, int top, int width, int height) {
    glColor4f(0, 0, 0, 0.8f);
    glRecti(left, windowHeight - top - height, left + width, windowHeight - top);
}

}  // namespace

void drawHelpPanel() {
    static const int inputColumn = longestInput();
    static const int width = longestRow(inputColumn) * HUD_CHARACTER_WIDTH + 2 * PADDING;
    const int rowCount = static_cast<int>(KEY_TABLE_SIZE) + 2;
    const int height = rowCount * ROW_HEIGHT + 2 * PADDING;

    beginScreenDrawing();
    drawBacking(PANEL_LEFT, PANEL_TOP, width, height);
    const int x = PANEL_LEFT + PADDING;
    int baseline = windowHeight - PANEL_TOP - PADDING - ROW_HEIGHT + DESCENT;
    drawText(TITLE, x, baseline, TITLE_COLOUR, hudFont);
    baseline -= ROW_HEIGHT;
    char line[256];
    for (const KeyHelp& row : KEY_TABLE) {
        baseline -= ROW_HEIGHT;
        std::snprintf(line, sizeof line, "%-*s%*s%s", inputColumn, row.input, COLUMN_GAP, "",
                      row.effect);
        drawText(line, x, baseline, TEXT_COLOUR, hudFont);
    }
    endScreenDrawing();
}
