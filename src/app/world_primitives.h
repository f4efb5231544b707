// The world's own primitives, drawn in world coordinates through whatever projection and
// modelview the calling view has loaded: the axes, the ground grid and the target marker.
#pragma once

// The half size of the ground grid in z = 0 that every view draws, for what is drawn or picked
// on it.
constexpr float GRID_HALF_SIZE = 20;

void drawGridPlane(float size, float step);
void drawWorldAxes(float length, float width);
void drawTargetMarker(float size);
