// Pointer and keys: each callback changes the camera state; the next timer tick shows it.
#include "app/controls.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "app/camera.h"
#include "app/main_view_lens.h"
#include "app/observer.h"
#include "app/projection_keys.h"
#include "app/render_mode.h"
#include "app/scene.h"
#include "app/screenshot_capture.h"
#include "app/shown_layout.h"
#include "app/special_keys.h"
#include "app/view_keys.h"
#include "app/view_selection.h"
#include "app/view_settings.h"
#include "app/world_data.h"

// Translates freeglut's pointer and key events into calls on the modules that own the state:
// camera, projection, observer, render mode, view settings and screenshots. Nothing is drawn or
// stored here. Special-key codes reach the camera untranslated, which is why a mismatch with
// freeglut's values must stop the build.
static_assert(SPECIAL_KEY_LEFT == GLUT_KEY_LEFT && SPECIAL_KEY_UP == GLUT_KEY_UP &&
                  SPECIAL_KEY_RIGHT == GLUT_KEY_RIGHT && SPECIAL_KEY_DOWN == GLUT_KEY_DOWN,
              "the camera's arrow-key codes must be freeglut's");

namespace {

constexpr unsigned char ESCAPE = 27;
constexpr float MOVE_STEP = 0.1f;
constexpr float ROLL_STEP = 1;

}  // namespace

void onPassiveMotion(int x, int y) {
    if (viewSettings().steeringHeld) {
        return;
    }
    leaveSelectedView();
    aimCameraAtPointer(x, y, steeringArea());
}

void onSpecialKey(int key, int, int) {
    if (applyViewSpecialKey(key)) {
        return;
    }
    if (key >= GLUT_KEY_LEFT && key <= GLUT_KEY_DOWN) {
        leaveSelectedView();
    }
    if (key == GLUT_KEY_F1) {
        stepHelpPanel(shownWindowLayout().help.pageCount);
    }
    shiftCameraForKey(key);
}

void onKeyboard(unsigned char key, int x, int y) {
    if (applyViewKey(key)) {
        return;
    }
    switch (key) {
        case ESCAPE:
            std::exit(0);
        case '+':
        case '=':
            leaveSelectedView();
            stepCamera(MOVE_STEP);
            break;
        case '-':
        case '_':
            leaveSelectedView();
            stepCamera(-MOVE_STEP);
            break;
        case 'r':
        case 'R':
            returnToFreeCamera();
            resetCamera();
            restoreProjectionSettings();
            break;
        case 'x':
        case 'X':
            leaveSelectedView();
            rollCamera(-ROLL_STEP);
            break;
        case 'z':
        case 'Z':
            leaveSelectedView();
            rollCamera(ROLL_STEP);
            break;
        case 'd':
        case 'D':
            cycleRenderMode();
            break;
        case 'c':
        case 'C':
            resetObserver();
            break;
        case 'v':
        case 'V':
            toggleSetting(&ViewSettings::viewsSwapped);
            break;
        case 'b':
        case 'B':
            toggleSetting(&ViewSettings::sideBySide);
            break;
        case 'e':
        case 'E':
            toggleObserverFollowing();
            break;
        case ' ':
            toggleSetting(&ViewSettings::steeringHeld);
            // Let go where the pointer is now: from there it turns the camera from its angles
            // instead of jumping to the ones the pointer's place would give.
            if (!viewSettings().steeringHeld) {
                anchorPointerAt(x, y, steeringArea());
            }
            break;
        case 'h':
        case 'H':
            stepHelpPanel(shownWindowLayout().help.pageCount);
            break;
        case 'p':
        case 'P':
            requestScreenshot();
            break;
        case 's':
        case 'S':
            toggleDemoScene(std::cerr);
            break;
        default:
            if (!applyLensKey(key)) {
                applyProjectionKey(key);
            }
            break;
    }
}
