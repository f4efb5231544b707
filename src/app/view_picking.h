// Picks the view of the camera data under the pointer in the observer's view by drawing each
// frustum in a colour of its own into the back buffer and reading the pixel back (OpenGL 1.1).
#pragma once

// The view drawn at window pixel (x, y), origin at the top-left as the toolkit reports it; -1
// for none, or when the pointer is outside the observer's view. Leaves the back buffer for the
// next frame to overwrite.
int pickViewAt(int x, int y);

// A click (a press and release of the left button without a drag) at window pixel (x, y):
// looks through the view clicked on, if any; else, in the main view, follows the point of the grid
// or the scene clicked on.
void onViewClick(int x, int y);
