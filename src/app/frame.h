// One frame: the main view through the camera and the inset from the fixed observer, and the
// crosshair at the main view's centre.
#pragma once

void onDisplay();
void drawCrosshair(float size);
