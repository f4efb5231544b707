// Draws the camera data's overlay lines at the window's top-right corner: the photographs'
// progress while they load, and the selected view's name, intrinsics and errors.
#pragma once

void drawViewOverlay();

// How many lines drawViewOverlay draws now, and the longest of them in characters.
void measureViewOverlay(int& lines, int& columns);
