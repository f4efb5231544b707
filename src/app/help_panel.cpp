// Draws one page of the key table as bitmap text on a half-transparent dark rectangle, in window
// pixels, with the depth test off so that nothing of the world cuts through it.
#include "app/help_panel.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstddef>

#include "app/help_panel_text.h"
#include "app/overlay.h"

namespace {

constexpr float TEXT_COLOUR[4] = {0.9f, 0.9f, 0.9f, 1};
constexpr float TITLE_COLOUR[4] = {1, 1, 0.4f, 1};

void drawBacking(const ScreenRect& rect) {
    glColor4f(0, 0, 0, 0.8f);
    glRecti(rect.x, rect.y, rect.right(), rect.top());
}

}  // namespace

void drawHelpPanel(const HelpPanelLayout& help) {
    beginScreenDrawing();
    drawBacking(help.rect);
    const int x = help.rect.x + HELP_PADDING;
    int baseline = help.rect.top() - HELP_PADDING - HELP_LINE_HEIGHT + TEXT_DESCENT;
    char line[HELP_LINE_CAPACITY];
    formatHelpTitle(help.page, help.pageCount, line, sizeof line);
    // Cut to the panel in a window too small for the whole title.
    line[std::min(sizeof line - 1, static_cast<std::size_t>(std::max(0, help.columns)))] = '\0';
    drawText(line, x, baseline, TITLE_COLOUR, hudFont);
    baseline -= HELP_LINE_HEIGHT;
    HelpLines lines(help.columns, help.rowsPerPage);
    while (lines.next(line, sizeof line) && lines.page() <= help.page) {
        if (lines.page() == help.page) {
            baseline -= HELP_LINE_HEIGHT;
            drawText(line, x, baseline, TEXT_COLOUR, hudFont);
        }
    }
    endScreenDrawing();
}
