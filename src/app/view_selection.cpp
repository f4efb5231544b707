// The selected view, the free camera's pose kept for Home, and the data drawing's settings.
#include "app/view_selection.h"

#include <algorithm>

#include "app/camera.h"
#include "app/world_data.h"

namespace {

constexpr float FRUSTUM_SCALE_STEP = 1.25f;
constexpr float MIN_FRUSTUM_SCALE = 0.01f;
constexpr float MAX_FRUSTUM_SCALE = 100;
constexpr float PHOTO_OPACITIES[3] = {0.5f, 1, 0};
// The selected view's clip planes, as fractions and multiples of the frustums' depth.
constexpr double NEAR_FRACTION = 0.01;
constexpr double FAR_MULTIPLE = 1000;

int selected = -1;
CameraPose freeCamera;
float frustumScale = 1;
int opacityIndex = 0;

int viewCount() { return static_cast<int>(cameraData().getViews().size()); }

const camview::View& view(int index) {
    return cameraData().getViews()[static_cast<std::size_t>(index)];
}

}  // namespace

int selectedView() { return selected; }
bool isViewSelected() { return selected >= 0; }

void selectView(int index) {
    if (index < 0 || index >= viewCount()) {
        return;
    }
    if (selected < 0) {
        freeCamera = currentCameraPose();
    }
    selected = index;
    placeCameraAtView(selectedViewMatrix());
}

int orderPosition(int view) {
    const std::vector<std::size_t>& order = viewGlyphs().nameOrder;
    return static_cast<int>(std::find(order.begin(), order.end(), static_cast<std::size_t>(view)) -
                            order.begin());
}

void stepSelectedView(int step) {
    const int count = viewCount();
    if (count == 0) {
        return;
    }
    const int position = selected < 0 ? (step > 0 ? 0 : count - 1)
                                      : (orderPosition(selected) + step + count) % count;
    selectView(static_cast<int>(viewGlyphs().nameOrder[static_cast<std::size_t>(position)]));
}

void returnToFreeCamera() {
    if (selected < 0) {
        return;
    }
    selected = -1;
    restoreCameraPose(freeCamera);
}

void stepOutOfView(int x, int y, const PointerArea& area) {
    if (selected < 0) {
        return;
    }
    selected = -1;
    anchorPointerAt(x, y, area);
}

Matrix4 selectedViewMatrix() {
    Matrix4 dataFromWorld = worldFromDataMatrix();
    dataFromWorld.invertRigid();
    return view(selected).viewMatrix() * dataFromWorld;
}

namespace {

// The selected view's camera; a file that gives no image size (an OpenCV calibration may not)
// gets the one its principal point centres, as the frustums have it. Copied into the same
// storage each time, so that a frame does not allocate for the lens's coefficients.
const camview::Intrinsics& selectedCamera() {
    static camview::Intrinsics camera;
    camera = cameraData().cameraOf(view(selected));
    if (camera.width == 0 || camera.height == 0) {
        camera.width = static_cast<std::uint32_t>(std::max(1.0, 2 * camera.cornerCx()));
        camera.height = static_cast<std::uint32_t>(std::max(1.0, 2 * camera.cornerCy()));
    }
    return camera;
}

}  // namespace

Matrix4 selectedViewProjection() {
    const double depth = viewGlyphs().frustumDepth;
    return selectedCamera().projectionMatrix(NEAR_FRACTION * depth, FAR_MULTIPLE * depth);
}

float selectedViewAspect() {
    const camview::Intrinsics& camera = selectedCamera();
    return static_cast<float>(camera.width) / static_cast<float>(camera.height);
}

float frustumDepth() { return viewGlyphs().frustumDepth * frustumScale; }

void growFrustums() {
    frustumScale = std::min(frustumScale * FRUSTUM_SCALE_STEP, MAX_FRUSTUM_SCALE);
}

void shrinkFrustums() {
    frustumScale = std::max(frustumScale / FRUSTUM_SCALE_STEP, MIN_FRUSTUM_SCALE);
}

float photoOpacity() { return PHOTO_OPACITIES[opacityIndex]; }

void cyclePhotoOpacity() { opacityIndex = (opacityIndex + 1) % 3; }
