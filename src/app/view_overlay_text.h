// The overlay's lines about the camera data: the photographs' loading progress, and the view the
// main view looks through (its name, camera model, intrinsics, distortion, centre and
// reprojection error). Built into a caller's fixed buffer so that no frame allocates. No OpenGL.
#pragma once

#include <cstddef>

#include "camview/math/matrix4.h"

constexpr int VIEW_LINE_COUNT = 6;
constexpr std::size_t VIEW_LINE_CAPACITY = 256;

// Overlay line `line` (0 to VIEW_LINE_COUNT - 1) of the selected view, into buffer (capacity
// bytes with the terminating zero); returns buffer. Needs a selected view.
const char* formatViewLine(int line, char* buffer, std::size_t capacity);

// The matrices panel's lines for the selected view: the projection's parameters from the
// intrinsics, and K's title and three rows (line 0 to 3).
const char* formatIntrinsicsProjectionLine(const Matrix4& projection, char* buffer,
                                           std::size_t capacity);
const char* formatIntrinsicsMatrixLine(int line, char* buffer, std::size_t capacity);

// "photographs: 3 / 4", or an empty text once every one is decoded.
const char* formatPhotoProgress(int finished, int total, char* buffer, std::size_t capacity);
