// Reads the finished frame from the back buffer and hands it to the PNG writer, and says on
// screen for a moment what became of it.
#include "app/screenshot_capture.h"

#include <GL/freeglut.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/scene.h"
#include "app/screenshot.h"
#include "app/shown_layout.h"
#include "app/window_layout.h"

namespace {

bool requested = false;

// The notice's text and until when, in the toolkit's milliseconds, it shows.
constexpr int NOTICE_MILLISECONDS = 2000;
constexpr float NOTICE_COLOUR[4] = {1, 1, 1, 1};
char notice[160] = "";
int noticeUntil = 0;

void showNotice(const char* format, const std::string& text) {
    std::snprintf(notice, sizeof notice, format, text.c_str());
    noticeUntil = glutGet(GLUT_ELAPSED_TIME) + NOTICE_MILLISECONDS;
}

}  // namespace

void requestScreenshot() { requested = true; }

void saveRequestedScreenshot() {
    if (!requested) {
        return;
    }
    requested = false;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(windowWidth) *
                                      static_cast<std::size_t>(windowHeight) * 3);
    glReadBuffer(GL_BACK);
    // Rows packed without padding, as the writer expects; 4 is OpenGL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    std::string name;
    std::string error;
    if (saveScreenshot(".", windowWidth, windowHeight, pixels.data(), name, error)) {
        std::cout << "Saved a screenshot to " << name << std::endl;
        showNotice("Saved %s", name);
    } else {
        std::cerr << "camview: could not save a screenshot: " << error << std::endl;
        showNotice("Could not save a screenshot: %s", error);
    }
}

void drawScreenshotNotice() {
    if (notice[0] == '\0' || glutGet(GLUT_ELAPSED_TIME) >= noticeUntil) {
        return;
    }
    const ScreenRect place = placeNotice(shownWindowLayout(), windowWidth, windowHeight,
                                         static_cast<int>(std::strlen(notice)));
    beginScreenDrawing();
    drawText(notice, place.x, place.y + TEXT_DESCENT, NOTICE_COLOUR, hudFont);
    endScreenDrawing();
}
