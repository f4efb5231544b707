// The viewer's start-up work that needs no window, and the state it sets: the window size, the
// camera model and the projection.
#include "app/scene.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/camera.h"
#include "app/camera_model_file.h"
#include "app/edge_analysis.h"
#include "app/observer.h"
#include "app/render_mode.h"
#include "app/view_settings.h"

namespace {

constexpr float INSET_FOV_Y = 60;
constexpr float INSET_ASPECT = static_cast<float>(INSET_WIDTH) / static_cast<float>(INSET_HEIGHT);
constexpr float NEAR_Z = 1;
constexpr float FAR_Z = 1000;
constexpr float HARD_EDGE_DEGREES = 70;
constexpr const char* MODEL_FILE = "camera.obj";
constexpr int INITIAL_WIDTH = 1200;
constexpr int INITIAL_HEIGHT = 800;

}  // namespace

int windowWidth = INITIAL_WIDTH;
int windowHeight = INITIAL_HEIGHT;
ObjModel cameraModel;
Matrix4 projectionMatrix;

Matrix4 perspectiveMatrix(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float t = nearZ * std::tan(fovYDegrees / 2 * DEG_TO_RAD);
    const float r = t * aspect;
    Matrix4 p;
    p[0] = 2 * nearZ / (2 * r);
    p[5] = 2 * nearZ / (2 * t);
    p[10] = -(farZ + nearZ) / (farZ - nearZ);
    p[11] = -1;
    p[14] = -2 * farZ * nearZ / (farZ - nearZ);
    p[15] = 0;
    return p;
}

namespace {

float windowAspect() { return static_cast<float>(windowWidth) / static_cast<float>(windowHeight); }

// Why the inset will show no camera model, on standard error: standard output carries the
// summary and the edge counts alone.
void reportUnreadModel() {
    std::error_code ignored;
    if (!std::filesystem::exists(MODEL_FILE, ignored)) {
        std::cerr << "camview: there is no " << MODEL_FILE
                  << " in the working folder, so the inset shows no camera model" << std::endl;
        return;
    }
    std::cerr << "camview: " << cameraModel.getErrorMessage() << std::endl;
}

}  // namespace

Matrix4 mainViewProjection() {
    const float aspect = viewSettings().viewsSwapped ? INSET_ASPECT : windowAspect();
    return projectionMatrixFor(viewSettings().projection, aspect, cameraDistance);
}

Matrix4 insetViewProjection() {
    const float aspect = viewSettings().viewsSwapped ? windowAspect() : INSET_ASPECT;
    return perspectiveMatrix(INSET_FOV_Y, aspect, NEAR_Z, FAR_Z);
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
    if (!cameraModel.read(cameraModelPath().c_str())) {
        reportUnreadModel();
    }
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
