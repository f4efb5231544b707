// The overlay's lines of text, built into a caller's fixed buffer so that no frame allocates.
#pragma once

#include <cstddef>

constexpr int HUD_LINE_COUNT = 10;
// The pixels from one line's baseline to the next, for these lines and the camera data's beside
// them.
constexpr int OVERLAY_LINE_HEIGHT = 13;
// Room for the longest line: three floats of up to 39 integer digits each, with their labels.
constexpr std::size_t HUD_LINE_CAPACITY = 256;

// Writes overlay line `line` (0 to HUD_LINE_COUNT - 1) from the current pointer and camera
// state into buffer, at most capacity bytes with the terminating zero, and returns buffer.
const char* formatHudLine(int line, char* buffer, std::size_t capacity);

// The line's baseline, in window pixels above the bottom edge, for the given window height.
int hudLineY(int line, int windowHeight);
