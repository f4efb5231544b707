// Draws the main view's picture through its lens: the pinhole picture, rendered wide enough for
// the distorted frame, copied into a texture and drawn on the warp grid; and the frustum's
// outlines through the lens in the observer's view.
#pragma once

#include <vector>

#include "app/lens_warp.h"
#include "camview/math/frustum.h"
#include "camview/math/matrix4.h"

// The projection the pinhole picture is rendered with for the grid: the main view's widened to
// the grid's pinhole rectangle.
Matrix4 lensPictureProjection(const Matrix4& projection, const WarpGrid& grid);

// Copies the pinhole picture just rendered into the viewport (x, y, width, height in window
// pixels) into the lens's texture, clears the viewport and draws the texture there on the grid.
// The fixed state it changes is set back.
void drawPictureThroughLens(const WarpGrid& grid, int x, int y, int width, int height);

// Where drawWarpCells puts the grid's unit square, in the current matrices' coordinates.
struct WarpCellArea {
    float left;
    float bottom;
    float width;
    float height;
};

// The grid's cells whose four corners all see a ray of the picture, as quads textured with the
// bound texture, whose picture covers sShare by tShare of it; the other cells are left as they are.
void drawWarpCells(const WarpGrid& grid, const WarpCellArea& area, float sShare, float tShare);

// The pinhole picture's grid lines through the lens (buildDistortedGridLines) over the viewport of
// width by height pixels, straight curves in a colour of their own.
void drawDistortedGridLines(const std::vector<WarpVertex>& lines, int width, int height);

// In world coordinates at the camera's pose, in the current colour and line width: the outlines
// where the rays through the distorted frame's border cross the planes nearZ and farZ ahead of the
// eye (curves, broken where a border point has no ray in the picture), and the rays through the
// frame's corners from the eye to the far outline.
void drawFrustumOutlinesThroughLens(const WarpGrid& grid, float nearZ, float farZ);
// The frustum's far end through the lens, as drawFrustumOutlinesThroughLens draws its outlines:
// the rays through the frame's corners on from fromZ to farZ, and the outline at farZ.
void drawFarEndThroughLens(const WarpGrid& grid, float fromZ, float farZ);
// The rectangle depth ahead of the eye whose edges' middles and centre are where the rays through
// the distorted frame's edge middles and centre cross that plane, corners in frustumRectangle's
// order; false where one of those points has no ray in the picture.
bool middlesRectangleThroughLens(const WarpGrid& grid, float depth, FrustumRectangle& rectangle);
