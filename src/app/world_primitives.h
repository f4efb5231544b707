// The world's own primitives, drawn in world coordinates through whatever projection and
// modelview the calling view has loaded: the axes, the ground grid and the target marker.
#pragma once

void drawGridPlane(float size, float step);
void drawWorldAxes(float length, float width);
void drawTargetMarker(float size);
