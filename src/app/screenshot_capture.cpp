// Reads the finished frame from the back buffer and hands it to the PNG writer.
#include "app/screenshot_capture.h"

#include <GL/gl.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/screenshot.h"

namespace {

bool requested = false;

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
    } else {
        std::cerr << "camview: could not save a screenshot: " << error << std::endl;
    }
}
