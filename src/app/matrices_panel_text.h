// The lines of the matrices panel: the view, projection and camera pose matrices as rows on
// screen, the projection's parameters, and the camera's rotation as a quaternion and as angles.
// Built into a caller's fixed buffer so that no frame allocates. No OpenGL here.
#pragma once

#include <cstddef>

constexpr int MATRICES_PANEL_LINE_COUNT = 19;
// While the main view looks through a view of the camera data, its intrinsics matrix K follows.
constexpr int INTRINSICS_LINE_COUNT = 4;
// Lines fit 56 characters; larger numbers than the panel expects are cut, not spilled.
constexpr std::size_t MATRICES_PANEL_LINE_CAPACITY = 96;
// The panel's width in characters of the overlay's font.
constexpr int MATRICES_PANEL_COLUMNS = 56;

// Writes panel line `line` (0 to MATRICES_PANEL_LINE_COUNT - 1) from the current camera, view
// settings and window size into buffer, at most capacity bytes with the terminating zero, and
// returns buffer.
const char* formatMatricesPanelLine(int line, char* buffer, std::size_t capacity);

// MATRICES_PANEL_LINE_COUNT, INTRINSICS_LINE_COUNT more while a view is selected, the lens's
// two lines (its model and coefficients, its formula) while one is on, then the calls' lines
// while "a" is on and the followed point's while "t" is.
int matricesPanelLineCount();
