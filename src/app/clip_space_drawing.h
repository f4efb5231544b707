// The inset's clip-space view: the world as the main view's projection leaves it, inside the cube
// from -1 to 1 that the frustum becomes.
#pragma once

#include "camview/math/matrix4.h"

// Draws the cube with its axes and, clipped to the main view's frustum, the world's axes, the
// grid and the target marker through mainProjection and the camera's view; then the cube's
// labels, a caption naming its coordinates and their handedness, and the curve of depth against
// distance for mainProjection. Called instead of
// the observer's world with the inset's viewport current and insetProjection loaded as the
// projection; sets the modelview itself.
void drawClipSpaceView(const Matrix4& insetProjection, const Matrix4& mainProjection);
