// The text overlay of the main view: the camera's state at the top-left, the help line at the
// bottom-left, in an 8 by 13 bitmap font.
#pragma once

#include "app/window_layout.h"

extern void* hudFont;

// Saves both matrices and sets them to the pixels of a viewport width by height, origin at its
// lower-left corner; popScreenMatrices puts both back and leaves the modelview matrix current.
void pushScreenMatrices(int width, int height);
void popScreenMatrices();

// Window-pixel drawing over everything drawn so far: saves both matrices and sets them to window
// pixels with the origin at the lower-left corner, and turns off the depth test, lighting,
// texturing and culling, with polygons filled. endScreenDrawing puts all of it back and leaves the
// modelview matrix current.
void beginScreenDrawing();
void endScreenDrawing();

// Draws the whole overlay; returns with both matrices and the matrix mode as they were.
void drawHud();
// One line of bitmap text starting at window pixel (x, y), origin at the lower-left corner.
void drawText(const char* text, int x, int y, const float* colour, void* font);
