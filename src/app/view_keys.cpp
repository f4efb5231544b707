// Maps the camera data's keys to the view selection's changes.
#include "app/view_keys.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/scene.h"
#include "app/view_selection.h"
#include "app/world_data.h"

bool applyViewSpecialKey(int key) {
    if (!hasCameraData()) {
        return false;
    }
    switch (key) {
        case GLUT_KEY_PAGE_DOWN:
            stepSelectedView(1);
            return true;
        case GLUT_KEY_PAGE_UP:
            stepSelectedView(-1);
            return true;
        case GLUT_KEY_HOME:
            returnToFreeCamera();
            return true;
        default:
            return false;
    }
}

bool applyViewKey(unsigned char key) {
    if (!hasCameraData()) {
        return false;
    }
    switch (key) {
        case '{':
            shrinkFrustums();
            return true;
        case '}':
            growFrustums();
            return true;
        case 'i':
        case 'I':
            cyclePhotoOpacity();
            return true;
        default:
            return false;
    }
}

void leaveSelectedView() {
    stepOutOfView(static_cast<int>(pointerX), static_cast<int>(pointerY), steeringArea());
}
