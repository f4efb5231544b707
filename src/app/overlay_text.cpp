// Text of the overlay: the pointer (and whether it steers), the camera's position, target, axes,
// pitch and yaw, and the help line. Numbers are fixed-point with three decimals, as a stream set
// to fixed and 3 gives.
#include "app/overlay_text.h"

#include <cstdio>

#include "app/camera.h"
#include "app/view_settings.h"

namespace {

// The label brings the opening parenthesis and the format closes it: "Position: (" with 1, 2, 3
// gives "Position: (1.000, 2.000, 3.000)".
const char* formatVector(const char* label, const Vector3& v, char* buffer, std::size_t capacity) {
    std::snprintf(buffer, capacity, "%s%.3f, %.3f, %.3f)", label, static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buffer;
}

const char* formatAngle(const char* label, float degrees, const char* axis, char* buffer,
                        std::size_t capacity) {
    std::snprintf(buffer, capacity, "%s%.3f%s", label, static_cast<double>(degrees), axis);
    return buffer;
}

}  // namespace

const char* formatHudLine(int line, char* buffer, std::size_t capacity) {
    switch (line) {
        case 0:
            // While steering is held the pointer line says so: the camera no longer follows it.
            std::snprintf(buffer, capacity, "Mouse: (%d, %d)%s", static_cast<int>(pointerX),
                          static_cast<int>(pointerY),
                          viewSettings().steeringHeld ? " steering held (space lets go)" : "");
            return buffer;
        case 1:
            std::snprintf(buffer, capacity, "===== CAMERA =====");
            return buffer;
        case 2:
            return formatVector("Position: (", cameraPosition, buffer, capacity);
        case 3:
            return formatVector("  Target: (", cameraTarget, buffer, capacity);
        case 4:
            return formatVector("    Left: (", cameraLeft(), buffer, capacity);
        case 5:
            return formatVector("      Up: (", cameraUp(), buffer, capacity);
        case 6:
            return formatVector(" Forward: (", cameraForward(), buffer, capacity);
        case 7:
            return formatAngle("   Pitch: ", cameraPitch, " (X-axis rotation)", buffer, capacity);
        case 8:
            return formatAngle("     Yaw: ", cameraYaw, " (Y-axis rotation)", buffer, capacity);
        default:
            std::snprintf(buffer, capacity,
                          "Use arrow keys to shift camera and +/- to move forward.");
            return buffer;
    }
}

int hudLineY(int line, int windowHeight) {
    if (line == HUD_LINE_COUNT - 1) {
        return 1;
    }
    return windowHeight - OVERLAY_LINE_HEIGHT * (line + 1);
}
