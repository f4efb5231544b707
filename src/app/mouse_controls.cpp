// Turns mouse buttons, drags and wheel steps into changes of the observer's orbit.
#include "app/mouse_controls.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/observer.h"
#include "app/view_picking.h"

namespace {

// freeglut reports each wheel step as a press and a release of these buttons.
constexpr int WHEEL_UP = 3;
constexpr int WHEEL_DOWN = 4;
constexpr int NO_BUTTON = -1;

// A left press and release this many pixels apart or nearer is a click, not a drag.
constexpr int CLICK_DISTANCE = 2;

int dragButton = NO_BUTTON;
int lastX = 0;
int lastY = 0;
int pressX = 0;
int pressY = 0;

bool isClick(int x, int y) {
    return std::abs(x - pressX) <= CLICK_DISTANCE && std::abs(y - pressY) <= CLICK_DISTANCE;
}

}  // namespace

void onMouseButton(int button, int state, int x, int y) {
    if (state != GLUT_DOWN) {
        if (button == dragButton) {
            dragButton = NO_BUTTON;
        }
        if (button == GLUT_LEFT_BUTTON && isClick(x, y)) {
            onViewClick(x, y);
        }
        return;
    }
    switch (button) {
        case GLUT_LEFT_BUTTON:
        case GLUT_RIGHT_BUTTON:
            dragButton = button;
            lastX = x;
            lastY = y;
            pressX = x;
            pressY = y;
            break;
        case WHEEL_UP:
            zoomObserverSteps(1);
            break;
        case WHEEL_DOWN:
            zoomObserverSteps(-1);
            break;
        default:
            break;
    }
}

void onDrag(int x, int y) {
    const int dx = x - lastX;
    const int dy = y - lastY;
    lastX = x;
    lastY = y;
    if (dragButton == GLUT_LEFT_BUTTON) {
        orbitObserver(dx, dy);
    } else if (dragButton == GLUT_RIGHT_BUTTON) {
        zoomObserverByDrag(dy);
    }
}
