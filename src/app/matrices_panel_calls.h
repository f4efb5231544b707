// The matrices panel's lines of the calls behind the main view's picture, while "a" is on: the
// glFrustum or glOrtho arguments that give its projection matrix and the gluLookAt arguments
// that give its view matrix. Built into a caller's fixed buffer. No OpenGL here.
#pragma once

#include <cstddef>

constexpr int CALLS_LINE_COUNT = 5;

// Writes calls line `line` (0 to CALLS_LINE_COUNT - 1) into buffer, at most capacity bytes with
// the terminating zero, and returns buffer.
const char* formatCallsLine(int line, char* buffer, std::size_t capacity);
