// The main view's lens, its keys and its cached warp grid.
#include "app/main_view_lens.h"

#include <cmath>

#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

LensChoice choice = LensChoice::NONE;
Lens lens;
// The grid and what it was built for; lensChanged marks a change of the lens since.
WarpGrid grid;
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
    gridFrame = frame;
    lensChanged = false;
    return gridBuilt ? &grid : nullptr;
}

void resetMainViewLens() { chooseLens(LensChoice::NONE); }
