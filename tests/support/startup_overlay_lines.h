// The overlay's ten lines at start-up, before the pointer has moved: the text that the overlay
// builds and that the window shows, top line first, the help line at the bottom last.
#pragma once

constexpr int STARTUP_OVERLAY_LINE_COUNT = 10;

constexpr const char* STARTUP_OVERLAY_LINES[STARTUP_OVERLAY_LINE_COUNT] = {
    "Mouse: (0, 0)",
    "===== CAMERA =====",
    "Position: (0.000, 0.000, 10.000)",
    "  Target: (0.000, 0.000, 0.000)",
    "    Left: (-1.000, -0.000, -0.000)",
    "      Up: (0.000, 1.000, 0.000)",
    " Forward: (-0.000, -0.000, -1.000)",
    "   Pitch: 0.000 (X-axis rotation)",
    "     Yaw: 0.000 (Y-axis rotation)",
    "Use arrow keys to shift camera and +/- to move forward.",
};
