// The matrices panel over the lower right of the window: the live view, projection and pose
// matrices and the projection's parameters, in light text on a dark backing.
#pragma once

#include "app/window_layout.h"

// Draws the first `lines` lines of the panel in the rectangle the layout gives it, in window
// pixels; returns with both matrices and the matrix mode as they were.
void drawMatricesPanel(const ScreenRect& rect, int lines);
