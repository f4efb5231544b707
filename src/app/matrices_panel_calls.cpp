// The glFrustum (or glOrtho) and gluLookAt lines of the matrices panel, read off the main view's
// current matrices.
#include "app/matrices_panel_calls.h"

#include <cstdio>

#include "app/camera.h"
#include "app/panel_number.h"
#include "app/scene.h"
#include "camview/math/gl_call_arguments.h"

namespace {

const char* formatFrustumArguments(char* buffer, std::size_t capacity) {
    const FrustumCall call = frustumCallOf(mainViewProjection());
    std::snprintf(buffer, capacity, "  %.5g %.5g %.5g %.5g %.5g %.5g", panelValue(call.left),
                  panelValue(call.right), panelValue(call.bottom), panelValue(call.top),
                  panelValue(call.nearZ), panelValue(call.farZ));
    return buffer;
}

const char* formatLookAtLine(int line, char* buffer, std::size_t capacity) {
    const LookAtCall call = lookAtCallOf(viewMatrix, cameraDistance);
    const struct {
        const char* label;
        Vector3 value;
    } rows[] = {
        {"gluLookAt eye", call.eye}, {"          centre", call.centre}, {"          up", call.up}};
    std::snprintf(buffer, capacity, "%-16s%10.4f %10.4f %10.4f", rows[line].label,
                  panelValue(rows[line].value.x), panelValue(rows[line].value.y),
                  panelValue(rows[line].value.z));
    return buffer;
}

}  // namespace

const char* formatCallsLine(int line, char* buffer, std::size_t capacity) {
    if (line == 0) {
        std::snprintf(buffer, capacity, "%s(left, right, bottom, top, near, far)",
                      frustumCallOf(mainViewProjection()).orthographic ? "glOrtho" : "glFrustum");
        return buffer;
    }
    if (line == 1) {
        return formatFrustumArguments(buffer, capacity);
    }
    return formatLookAtLine(line - 2, buffer, capacity);
}
