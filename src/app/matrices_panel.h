// The matrices panel over the lower right of the window: the live view, projection and pose
// matrices and the projection's parameters, in light text on a dark backing.
#pragma once

// Draws the panel in window pixels; returns with both matrices and the matrix mode as they were.
void drawMatricesPanel();
