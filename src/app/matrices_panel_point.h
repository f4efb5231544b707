// The matrices panel's lines of the followed point, while "t" is on: its coordinates in world,
// eye, clip, normalised device and window coordinates, each line named by the matrix or the
// division that gives it. Built into a caller's fixed buffer. No OpenGL here.
#pragma once

#include <cstddef>

constexpr int POINT_LINE_COUNT = 6;

// Writes point line `line` (0 to POINT_LINE_COUNT - 1) into buffer, at most capacity bytes with
// the terminating zero, and returns buffer.
const char* formatPointLine(int line, char* buffer, std::size_t capacity);
