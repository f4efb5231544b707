// The viewer's start-up work that needs no window, and the state it sets: the window size and the
// projection.
#include "app/scene.h"

#include <cmath>

#include "app/camera.h"
#include "app/camera_model.h"
#include "app/edge_analysis.h"
#include "app/observer.h"
#include "app/render_mode.h"
#include "app/view_selection.h"
#include "app/view_settings.h"
#include "app/window_layout.h"
#include "camview/math/projection_matrices.h"

namespace {

constexpr float INSET_FOV_Y = 60;
constexpr float NEAR_Z = 1;
constexpr float FAR_Z = 1000;
constexpr float HARD_EDGE_DEGREES = 70;
constexpr int INITIAL_WIDTH = 1200;
constexpr int INITIAL_HEIGHT = 800;

}  // namespace

int windowWidth = INITIAL_WIDTH;
int windowHeight = INITIAL_HEIGHT;
Matrix4 projectionMatrix;

namespace {

float aspectOf(const ScreenRect& view) {
    return static_cast<float>(view.width) / static_cast<float>(view.height);
}

// The aspect of the camera's view (main) or of the observer's, wherever the layout puts them.
float viewAspect(bool main) {
    ScreenRect firstView;
    ScreenRect secondView;
    layoutViews(windowWidth, windowHeight, viewSettings().sideBySide, firstView, secondView);
    const bool first = main != viewSettings().viewsSwapped;
    return aspectOf(first ? firstView : secondView);
}

}  // namespace

Matrix4 mainViewProjection() {
    if (isViewSelected()) {
        return selectedViewProjection();
    }
    return projectionMatrixFor(viewSettings().projection, viewAspect(true), cameraDistance);
}

Matrix4 insetViewProjection() {
    return perspectiveMatrix(INSET_FOV_Y, viewAspect(false), NEAR_Z, FAR_Z);
}

void selectMainViewProjection() { projectionMatrix = mainViewProjection(); }

void selectInsetViewProjection() { projectionMatrix = insetViewProjection(); }

void setWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

void initScene() {
    setWindowSize(INITIAL_WIDTH, INITIAL_HEIGHT);
    resetPointer();
    readCameraModel();
    cameraModel.printSummary();
    buildEdges();
    selectHardEdges(HARD_EDGE_DEGREES);
    resetCamera();

    // The inset's observer stands above and to the right of the origin, 15 units from the
    // world point (-2, -3, 0) that it looks at.
    resetObserver();

    selectMainViewProjection();
    resetRenderMode();
    resetViewSettings();
}
