// Draws the main view's picture through its lens: the pinhole picture, rendered wide enough for
// the distorted frame, copied into a texture and drawn on the warp grid.
#pragma once

#include "app/lens_warp.h"
#include "camview/math/matrix4.h"

// The projection the pinhole picture is rendered with for the grid: the main view's widened to
// the grid's pinhole rectangle.
Matrix4 lensPictureProjection(const Matrix4& projection, const WarpGrid& grid);

// Copies the pinhole picture just rendered into the viewport (x, y, width, height in window
// pixels) into the lens's texture, clears the viewport and draws the texture there on the grid.
// The fixed state it changes is set back.
void drawPictureThroughLens(const WarpGrid& grid, int x, int y, int width, int height);
