// The main view's frustum as the inset's observer sees it: its edges, the part of the grid it
// sees, and the main view's picture on its image plane.
#pragma once

#include "camview/math/matrix4.h"

// Copies the camera's picture of this frame, drawn into the rectangle of the back buffer with
// lower-left corner x, y, into the image plane's texture.
void captureMainViewPicture(int x, int y, int width, int height);

// Draws, in world coordinates, the frustum of the main view's projection at the camera's pose:
// the faintly filled ground footprint, the captured picture on the image plane, and the edges
// from the eye through the near rectangle to the rectangle at the target's distance, and on to
// the far plane's rectangle when that lies within the observer's reach; an up triangle on the near
// rectangle's top edge, and the line of sight to the target with a cross at it.
void drawFrustum(const Matrix4& projection);
