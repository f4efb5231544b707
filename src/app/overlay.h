// The text overlay of the main view: the camera's state at the top-left, the help line at the
// bottom-left, in an 8 by 13 bitmap font.
#pragma once

extern void* hudFont;

// Draws the whole overlay; returns with both matrices and the matrix mode as they were.
void drawHud();
// One line of bitmap text starting at window pixel (x, y), origin at the lower-left corner.
void drawText(const char* text, int x, int y, const float* colour, void* font);
