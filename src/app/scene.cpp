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
#include "camview/math/constants.h"
#include "camview/math/projection_matrices.h"

namespace {

constexpr float INSET_FOV_Y = 60;
// The inset's width over its height, 400 by 250.
constexpr float INSET_ASPECT = 1.6f;
constexpr float NEAR_Z = 1;
constexpr float FAR_Z = 1000;
constexpr float HARD_EDGE_DEGREES = 70;

}  // namespace

int windowWidth = DEFAULT_WINDOW_WIDTH;
int windowHeight = DEFAULT_WINDOW_HEIGHT;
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

// Side by side, a view narrower than the inset keeps the inset's span across and sees more up
// and down, so that the observer still has the camera in sight.
float observerFieldOfView(float aspect) {
    if (!viewSettings().sideBySide || aspect >= INSET_ASPECT) {
        return INSET_FOV_Y;
    }
    const float halfAcross = std::tan(INSET_FOV_Y / 2 * DEG_TO_RAD) * INSET_ASPECT;
    return 2 * std::atan(halfAcross / aspect) * RAD_TO_DEG;
}

}  // namespace

PointerArea steeringArea() {
    if (!viewSettings().sideBySide) {
        return {0, 0, windowWidth, windowHeight};
    }
    ScreenRect firstView;
    ScreenRect secondView;
    layoutViews(windowWidth, windowHeight, true, firstView, secondView);
    const ScreenRect& view = viewSettings().viewsSwapped ? secondView : firstView;
    return {view.x, windowHeight - view.top(), view.width, view.height};
}

Matrix4 mainViewProjection() {
    if (isViewSelected()) {
        return selectedViewProjection();
    }
    return projectionMatrixFor(viewSettings().projection, viewAspect(true), cameraDistance);
}

Matrix4 insetViewProjection() {
    const float aspect = viewAspect(false);
    return perspectiveMatrix(observerFieldOfView(aspect), aspect, NEAR_Z, FAR_Z);
}

void selectMainViewProjection() { projectionMatrix = mainViewProjection(); }

void selectInsetViewProjection() { projectionMatrix = insetViewProjection(); }

void setWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

void initScene() {
    setWindowSize(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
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
