// The inset's clip-space view: the world as the main view's projection leaves it, inside the cube
// from -1 to 1 that the frustum becomes.
#pragma once

// Draws the cube with its axes and, clipped to the main view's frustum, the world's axes, the
// grid and the target marker through the main view's projection and view. Called instead of the
// observer's world with the inset's viewport and projection current; sets the modelview itself.
void drawClipSpaceView();
