// Draws the camera data's overlay lines, at the window's top-right corner or where the layout
// puts them: the photographs' progress while they load, and the selected view's name, intrinsics
// and errors.
#pragma once

#include "app/window_layout.h"

// Right-aligned in place (the layout's viewOverlay), from its top down.
void drawViewOverlay(const ScreenRect& place);

// How many lines drawViewOverlay draws now, and the longest of them in characters.
void measureViewOverlay(int& lines, int& columns);
