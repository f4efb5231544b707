// The virtual camera seen from outside in the inset: its line of sight with the point where it
// meets the grid plane, and the camera model with its hard edges and its own axes.
#pragma once

// In world coordinates.
void drawViewRay();
// In the camera model's coordinates, with the camera's pose on the modelview.
void drawCameraModel();
void drawHardEdges();
void drawCameraAxes(float length);
