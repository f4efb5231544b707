// The main view's lens: which one is on, its coefficients, the keys that change them ("l" cycles
// the lens, "j" / "k" step k1, ";" / "'" step k2, "g" shows the pinhole picture's grid lines
// through it, "u" undistorts the selected view's photograph), the warp grid of the current frame
// and those lines. This module is their only writer. No OpenGL here. At start-up no lens is on and
// the lines are hidden.
#pragma once

#include <cstddef>
#include <vector>

#include "app/lens_warp.h"
#include "camview/math/matrix4.h"

// Applies the key's change and returns true when it is one of the lens's keys.
bool applyLensKey(unsigned char key);

LensChoice mainViewLensChoice();
// The lens as it is now (its units fitted to the frame last drawn).
const Lens& mainViewLens();

// The warp grid for the main view's perspective projection, or nullptr when the picture is drawn
// straight: no lens, an orthographic projection, the data camera's lens with no view selected,
// or a lens that sees no ray of the frame. The grid is rebuilt only when the lens or the frame
// changed, so that a frame with a lens on takes nothing from the heap.
const WarpGrid* mainViewWarpGrid(const Matrix4& projection);

// The matrices panel's lines about the lens while one is on: its model and coefficients, then
// its formula. Written into the caller's buffer, at most capacity bytes; returns buffer.
constexpr int LENS_LINE_COUNT = 2;
const char* formatLensLine(int line, char* buffer, std::size_t capacity);

// The pinhole picture's grid lines through the lens (see buildDistortedGridLines) for the frame
// of the last mainViewWarpGrid that gave a grid, or nullptr while "g" hides them.
const std::vector<WarpVertex>* mainViewDistortedGridLines();

// While a view of the camera data is selected, the grid that draws its photograph undistorted
// (buildUndistortGrid) into the picture the main view draws before its lens: over the lens grid's
// pinhole picture while a lens is on (lensGrid, from mainViewWarpGrid), since the main view's
// lens puts a lens back and the camera's own then gives back the photograph as it was taken;
// over the camera's own pinhole picture while "u" has asked for it without a lens. Else nullptr.
// Rays beyond the photograph sample its edge under the camera's own lens, which sends them back
// out of the frame, and are cut (left black) otherwise.
// Rebuilt only when the view or the area changes.
const WarpGrid* selectedPhotoUndistortGrid(const WarpGrid* lensGrid);
// Whether "u" has asked for the selected view's photograph undistorted.
bool photoUndistortionAsked();

// No lens, as at start-up.
void resetMainViewLens();
