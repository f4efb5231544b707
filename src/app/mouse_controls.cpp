// Turns mouse buttons, drags and wheel steps into changes of the observer's orbit.
#include "app/mouse_controls.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/observer.h"
#include "app/scene.h"
#include "app/shown_layout.h"
#include "app/view_picking.h"

namespace {

// freeglut reports each wheel step as a press and a release of these buttons.
constexpr int WHEEL_UP = 3;
constexpr int WHEEL_DOWN = 4;
constexpr int NO_BUTTON = -1;

// A left press and release this many pixels apart or nearer is a click, not a drag.
constexpr int CLICK_DISTANCE = 2;

// What the drag under way does, chosen when its button went down.
enum class DragAction { NONE, ORBIT, ZOOM, PAN };

int dragButton = NO_BUTTON;
DragAction dragAction = DragAction::NONE;
int lastX = 0;
int lastY = 0;
int pressX = 0;
int pressY = 0;

bool isClick(int x, int y) {
    return std::abs(x - pressX) <= CLICK_DISTANCE && std::abs(y - pressY) <= CLICK_DISTANCE;
}

// The left button orbits, with shift held it pans as the middle button does.
DragAction dragActionFor(int button) {
    switch (button) {
        case GLUT_LEFT_BUTTON:
            return (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0 ? DragAction::PAN
                                                                 : DragAction::ORBIT;
        case GLUT_MIDDLE_BUTTON:
            return DragAction::PAN;
        case GLUT_RIGHT_BUTTON:
            return DragAction::ZOOM;
        default:
            return DragAction::NONE;
    }
}

}  // namespace

void onMouseButton(int button, int state, int x, int y) {
    if (state != GLUT_DOWN) {
        if (button == dragButton) {
            dragButton = NO_BUTTON;
            dragAction = DragAction::NONE;
        }
        if (button == GLUT_LEFT_BUTTON && isClick(x, y)) {
            onViewClick(x, y);
        }
        return;
    }
    if (button == WHEEL_UP || button == WHEEL_DOWN) {
        zoomObserverSteps(button == WHEEL_UP ? 1 : -1);
        return;
    }
    const DragAction action = dragActionFor(button);
    if (action == DragAction::NONE) {
        return;
    }
    dragButton = button;
    dragAction = action;
    lastX = x;
    lastY = y;
    pressX = x;
    pressY = y;
}

void onDrag(int x, int y) {
    const int dx = x - lastX;
    const int dy = y - lastY;
    lastX = x;
    lastY = y;
    switch (dragAction) {
        case DragAction::ORBIT:
            orbitObserver(dx, dy);
            break;
        case DragAction::ZOOM:
            zoomObserverByDrag(dy);
            break;
        case DragAction::PAN:
            panObserver(dx, dy, shownObserverView().height, insetViewProjection());
            break;
        case DragAction::NONE:
            break;
    }
}
