// One frame: the main view through the camera and the inset from the fixed observer, with the
// world axes, the grid, the target marker and the crosshair.
#pragma once

void onDisplay();
void drawGridPlane(float size, float step);
void drawWorldAxes(float length, float width);
void drawTargetMarker(float size);
void drawCrosshair(float size);
