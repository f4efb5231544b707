// The main view's lens, its keys and its cached warp grid.
#include "app/main_view_lens.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

LensChoice choice = LensChoice::NONE;
Lens lens;
// The grid and what it was built for; lensChanged marks a change of the lens since.
WarpGrid grid;
std::vector<WarpVertex> gridLines;
bool gridLinesShown = false;
// The selected photograph's undistortion: asked for by "u", built for photoGridView over
// photoGrid.pinhole.
bool photoUndistorted = false;
WarpGrid photoGrid;
int photoGridView = -1;
OutsidePhoto photoGridOutside = OutsidePhoto::CUT;
bool photoGridBuilt = false;
bool gridBuilt = false;
bool lensChanged = true;
// False while the data camera's lens is chosen and the selected view's model cannot project.
bool lensUsable = true;
NormalisedRect gridFrame;
int gridView = -1;

const camview::Intrinsics* selectedCamera() {
    if (!isViewSelected()) {
        return nullptr;
    }
    const camview::View& view = cameraData().getViews()[static_cast<std::size_t>(selectedView())];
    return &cameraData().cameraOf(view);
}

LensChoice nextChoice(LensChoice current) {
    switch (current) {
        case LensChoice::NONE:
            return LensChoice::BARREL;
        case LensChoice::BARREL:
            return LensChoice::PINCUSHION;
        case LensChoice::PINCUSHION:
            return LensChoice::FISHEYE;
        case LensChoice::FISHEYE: {
            Lens own;
            const camview::Intrinsics* camera = selectedCamera();
            return camera != nullptr && dataCameraLens(*camera, own) ? LensChoice::DATA_CAMERA
                                                                     : LensChoice::NONE;
        }
        case LensChoice::DATA_CAMERA:
            break;
    }
    return LensChoice::NONE;
}

void chooseLens(LensChoice next) {
    choice = next;
    const camview::Intrinsics* camera = selectedCamera();
    lensUsable = true;
    if (choice == LensChoice::DATA_CAMERA) {
        lensUsable = camera != nullptr && dataCameraLens(*camera, lens);
        gridView = selectedView();
    } else {
        // The units follow the frame when the grid is built.
        lens = builtInLens(choice, {-1, 1, -1, 1});
    }
    lensChanged = true;
}

bool sameFrame(const NormalisedRect& a, const NormalisedRect& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

bool isPerspective(const Matrix4& projection) {
    return projection[11] == -1 && projection[15] == 0;
}

}  // namespace

bool applyLensKey(unsigned char key) {
    switch (key) {
        case 'l':
        case 'L':
            chooseLens(nextChoice(choice));
            return true;
        case 'j':
        case 'J':
        case 'k':
        case 'K':
            lensChanged |= stepLensCoefficient(
                lens, 0, key == 'j' || key == 'J' ? -LENS_COEFFICIENT_STEP : LENS_COEFFICIENT_STEP);
            return true;
        case 'u':
        case 'U':
            photoUndistorted = !photoUndistorted;
            return true;
        case 'g':
        case 'G':
            gridLinesShown = !gridLinesShown;
            return true;
        case ';':
        case '\'':
            lensChanged |= stepLensCoefficient(
                lens, 1, key == ';' ? -LENS_COEFFICIENT_STEP : LENS_COEFFICIENT_STEP);
            return true;
        default:
            return false;
    }
}

LensChoice mainViewLensChoice() { return choice; }

const Lens& mainViewLens() { return lens; }

const WarpGrid* mainViewWarpGrid(const Matrix4& projection) {
    if (choice == LensChoice::NONE || !isPerspective(projection)) {
        return nullptr;
    }
    if (choice == LensChoice::DATA_CAMERA) {
        if (!isViewSelected()) {
            return nullptr;
        }
        // Another view selected since: its own camera's lens.
        if (selectedView() != gridView) {
            chooseLens(LensChoice::DATA_CAMERA);
        }
        if (!lensUsable) {
            return nullptr;
        }
    }
    const NormalisedRect frame = frameOfProjection(projection);
    if (gridBuilt && !lensChanged && sameFrame(frame, gridFrame)) {
        return &grid;
    }
    fitLensToFrame(choice, frame, lens);
    gridBuilt = buildWarpGrid(lens, frame, grid);
    if (gridBuilt) {
        buildDistortedGridLines(lens, frame, grid.pinhole, gridLines);
    }
    gridFrame = frame;
    lensChanged = false;
    return gridBuilt ? &grid : nullptr;
}

namespace {

// The names of the first coefficients the panel shows, by model: four at most.
const char* const* coefficientNames(camview::CameraModel model) {
    static const char* const radial[] = {"k1", "k2", nullptr};
    static const char* const brownConrady[] = {"k1", "k2", "p1", "p2", nullptr};
    static const char* const fisheye[] = {"k1", "k2", "k3", "k4", nullptr};
    static const char* const none[] = {nullptr};
    switch (model) {
        case camview::CameraModel::SIMPLE_RADIAL:
        case camview::CameraModel::RADIAL:
            return radial;
        case camview::CameraModel::OPENCV:
        case camview::CameraModel::FULL_OPENCV:
            return brownConrady;
        case camview::CameraModel::OPENCV_FISHEYE:
            return fisheye;
        default:
            return none;
    }
}

const char* formatCoefficientsLine(char* buffer, std::size_t capacity) {
    const std::string_view name = camview::cameraModelName(lens.model.model);
    int written =
        std::snprintf(buffer, capacity, "Lens %.*s", static_cast<int>(name.size()), name.data());
    const char* const* names = coefficientNames(lens.model.model);
    for (std::size_t i = 0; names[i] != nullptr && i < lens.model.distortion.size(); ++i) {
        if (written < 0 || static_cast<std::size_t>(written) >= capacity) {
            break;
        }
        written += std::snprintf(buffer + written, capacity - static_cast<std::size_t>(written),
                                 " %s %.3g", names[i], lens.model.distortion[i]);
    }
    return buffer;
}

const char* formatFormulaLine(char* buffer, std::size_t capacity) {
    switch (lens.model.model) {
        case camview::CameraModel::SIMPLE_RADIAL:
        case camview::CameraModel::RADIAL:
            std::snprintf(buffer, capacity, "r_d = r (1 + k1 r^2 + k2 r^4), r in %.3f",
                          lens.frameUnit);
            break;
        case camview::CameraModel::OPENCV:
            std::snprintf(buffer, capacity, "x_d = x (1 + k1 r^2 + k2 r^4) + tangential(p1, p2)");
            break;
        case camview::CameraModel::FULL_OPENCV:
            std::snprintf(buffer, capacity, "x_d = x (1+k1r^2+k2r^4+k3r^6)/(1+k4r^2..) + tang.");
            break;
        case camview::CameraModel::OPENCV_FISHEYE:
            std::snprintf(buffer, capacity,
                          "r_d = t (1 + k1 t^2 + .. + k4 t^8), t = angle, r_d in %.3f",
                          lens.frameUnit);
            break;
        default:
            std::snprintf(buffer, capacity, "pinhole: r_d = r");
            break;
    }
    return buffer;
}

}  // namespace

const char* formatLensLine(int line, char* buffer, std::size_t capacity) {
    return line == 0 ? formatCoefficientsLine(buffer, capacity)
                     : formatFormulaLine(buffer, capacity);
}

const std::vector<WarpVertex>* mainViewDistortedGridLines() {
    return gridLinesShown && gridBuilt ? &gridLines : nullptr;
}

const WarpGrid* selectedPhotoUndistortGrid(const WarpGrid* lensGrid) {
    const camview::Intrinsics* camera = selectedCamera();
    if (camera == nullptr || (lensGrid == nullptr && !photoUndistorted)) {
        return nullptr;
    }
    const NormalisedRect area =
        lensGrid != nullptr ? lensGrid->pinhole : cameraPinholeFrame(*camera);
    // Only the camera's own lens sends the rays beyond the photograph back out of the frame.
    const OutsidePhoto outside = lensGrid != nullptr && choice == LensChoice::DATA_CAMERA
                                     ? OutsidePhoto::CLAMP
                                     : OutsidePhoto::CUT;
    if (selectedView() != photoGridView || outside != photoGridOutside ||
        !sameFrame(area, photoGrid.pinhole)) {
        photoGridBuilt = buildUndistortGrid(*camera, area, outside, photoGrid);
        photoGrid.pinhole = area;
        photoGridView = selectedView();
        photoGridOutside = outside;
    }
    return photoGridBuilt ? &photoGrid : nullptr;
}

bool photoUndistortionAsked() { return photoUndistorted; }

void resetMainViewLens() { chooseLens(LensChoice::NONE); }
