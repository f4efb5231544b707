// The followed point's lines of the matrices panel: a title with the columns' names, then one
// line per space in the order the pipeline takes them.
#include "app/matrices_panel_point.h"

#include <cstdio>

#include "app/followed_point.h"
#include "app/panel_number.h"

namespace {

const char* formatTitle(const PointThroughSpaces& point, char* buffer, std::size_t capacity) {
    const char* name = isFollowedPointPicked() ? "Picked point" : "Target point";
    if (!point.insideFrustum) {
        name = isFollowedPointPicked() ? "Clipped pick" : "Clipped target";
    }
    std::snprintf(buffer, capacity, "%-14s %9s %9s %9s %9s", name, "x", "y", "z", "w");
    return buffer;
}

// A line of x, y and z, and of w when the space has one.
const char* formatCoordinates(const char* label, const Vector3& v, char* buffer,
                              std::size_t capacity) {
    std::snprintf(buffer, capacity, "%-14s %9.4f %9.4f %9.4f", label, panelValue(v.x),
                  panelValue(v.y), panelValue(v.z));
    return buffer;
}

const char* formatCoordinates(const char* label, const ClipCoordinates& c, char* buffer,
                              std::size_t capacity) {
    std::snprintf(buffer, capacity, "%-14s %9.4f %9.4f %9.4f %9.4f", label, panelValue(c.x),
                  panelValue(c.y), panelValue(c.z), panelValue(c.w));
    return buffer;
}

}  // namespace

const char* formatPointLine(int line, char* buffer, std::size_t capacity) {
    const PointThroughSpaces point = followedPointInMainView();
    switch (line) {
        case 0:
            return formatTitle(point, buffer, capacity);
        case 1:
            return formatCoordinates("world", {point.world.x, point.world.y, point.world.z, 1},
                                     buffer, capacity);
        case 2:
            return formatCoordinates("eye = V world", {point.eye.x, point.eye.y, point.eye.z, 1},
                                     buffer, capacity);
        case 3:
            return formatCoordinates("clip = P eye", point.clip, buffer, capacity);
        default:
            break;
    }
    if (!point.divided) {
        std::snprintf(
            buffer, capacity, "%s",
            line == 4 ? "ndc = clip / w none: w <= 0, behind the eye" : "win = viewport none");
        return buffer;
    }
    if (line == 4) {
        return formatCoordinates("ndc = clip / w", point.normalisedDevice, buffer, capacity);
    }
    return formatCoordinates("win = viewport", point.window, buffer, capacity);
}
