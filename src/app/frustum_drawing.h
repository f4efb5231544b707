// The main view's frustum as the inset's observer sees it: its edges, the part of the grid it
// sees, and the main view's picture on its image plane.
#pragma once

#include "camview/math/matrix4.h"

// Copies the camera's view as drawn so far in this frame (the world, before the overlay) from
// its rectangle of the window (lower-left corner x, y) into the image plane's texture.
void captureMainViewPicture(int x, int y, int width, int height);

// Draws, in world coordinates, the frustum of the main view's projection at the camera's pose:
// the faintly filled ground footprint, the captured picture on the image plane, and the edges
// from the eye through the near rectangle to the rectangle at the target's distance.
void drawFrustum(const Matrix4& projection);
