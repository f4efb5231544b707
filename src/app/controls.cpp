// Pointer and keys: each callback changes the camera state; the next timer tick shows it.
#include "app/controls.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/camera.h"

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr float MOVE_STEP = 0.1f;
constexpr float ROLL_STEP = 1;

}  // namespace

void onPassiveMotion(int x, int y) { aimCameraAtPointer(x, y); }

void onSpecialKey(int key, int, int) { shiftCameraForKey(key); }

void onKeyboard(unsigned char key, int, int) {
    switch (key) {
        case ESCAPE:
            std::exit(0);
        case '+':
        case '=':
            stepCamera(MOVE_STEP);
            break;
        case '-':
        case '_':
            stepCamera(-MOVE_STEP);
            break;
        case 'r':
        case 'R':
            resetCamera();
            break;
        case 'x':
        case 'X':
            rollCamera(-ROLL_STEP);
            break;
        case 'z':
        case 'Z':
            rollCamera(ROLL_STEP);
            break;
        case 'd':
        case 'D':
            renderMode = nextRenderMode(renderMode);
            applyRenderMode();
            break;
        default:
            break;
    }
}

void applyRenderPolygonMode() {
    static const GLenum POLYGON_MODES[3] = {GL_FILL, GL_LINE, GL_POINT};
    glPolygonMode(GL_FRONT_AND_BACK, POLYGON_MODES[renderMode]);
    if (renderMode == 0) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void applyRenderMode() {
    applyRenderPolygonMode();
    if (renderMode == 0) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}
