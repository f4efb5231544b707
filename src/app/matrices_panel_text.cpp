// Text of the matrices panel. Matrices are shown as on paper, row by row, although they are stored
// column by column (element at row r, column c is m[4c + r]); the first line says so.
#include "app/matrices_panel_text.h"

#include <cmath>
#include <cstdio>

#include "app/camera.h"
#include "app/main_view_lens.h"
#include "app/matrices_panel_calls.h"
#include "app/matrices_panel_point.h"
#include "app/panel_number.h"
#include "app/projection.h"
#include "app/scene.h"
#include "app/view_overlay_text.h"
#include "app/view_selection.h"
#include "app/view_settings.h"
#include "camview/math/gl_call_arguments.h"
#include "camview/math/projection_matrices.h"
#include "camview/math/quaternion.h"

namespace {

// Each matrix takes a title line and its four rows.
constexpr int MATRIX_LINES = 5;
constexpr int FIRST_MATRIX_LINE = 1;
constexpr int PARAMETER_LINE = FIRST_MATRIX_LINE + 3 * MATRIX_LINES;

struct ShownMatrix {
    const char* title;
    Matrix4 matrix;
};

ShownMatrix shownMatrix(int index) {
    switch (index) {
        case 0:
            return {"View matrix (world to eye)", viewMatrix};
        case 1:
            return {"Projection matrix (eye to clip)", mainViewProjection()};
        default:
            return {"Camera pose (camera to world)", cameraMatrix};
    }
}

double shown4(float value) { return panelValue(value); }
double shown3(float value) { return std::fabs(value) < 0.0005f ? 0.0 : static_cast<double>(value); }

const char* formatMatrixLine(int line, char* buffer, std::size_t capacity) {
    const ShownMatrix shown = shownMatrix(line / MATRIX_LINES);
    const int row = line % MATRIX_LINES - 1;
    if (row < 0) {
        std::snprintf(buffer, capacity, "%s", shown.title);
        return buffer;
    }
    const Matrix4& m = shown.matrix;
    std::snprintf(buffer, capacity, "  %10.4f %10.4f %10.4f %10.4f", shown4(m[row]),
                  shown4(m[4 + row]), shown4(m[8 + row]), shown4(m[12 + row]));
    return buffer;
}

const char* formatProjectionLine(char* buffer, std::size_t capacity) {
    const Matrix4 projection = mainViewProjection();
    if (isViewSelected()) {
        return formatIntrinsicsProjectionLine(projection, buffer, capacity);
    }
    const ProjectionSettings& settings = viewSettings().projection;
    if (settings.orthographic) {
        // The box, which a field of view does not describe: its width and height at any depth.
        const FrustumCall box = frustumCallOf(projection);
        std::snprintf(buffer, capacity, "Orthographic box %.4g by %.4g, near %.3g far %.0f",
                      static_cast<double>(box.right - box.left),
                      static_cast<double>(box.top - box.bottom), static_cast<double>(box.nearZ),
                      static_cast<double>(box.farZ));
        return buffer;
    }
    // The aspect as the matrix holds it: width over height of the view it is drawn into.
    const float aspect = projection[5] / projection[0];
    std::snprintf(buffer, capacity, "Perspective fovY %.1f aspect %.3f near %.3g far %.0f",
                  static_cast<double>(settings.fovYDegrees), static_cast<double>(aspect),
                  static_cast<double>(nearDistance(projection)),
                  static_cast<double>(farDistance(projection)));
    return buffer;
}

const char* formatQuaternionLine(char* buffer, std::size_t capacity) {
    const Quaternion q = quaternionFromRotation(viewMatrix);
    std::snprintf(buffer, capacity, "View rotation q (w x y z) %.4f %.4f %.4f %.4f", shown4(q.w),
                  shown4(q.x), shown4(q.y), shown4(q.z));
    return buffer;
}

// The lines that follow the lens's while their keys are on: the calls, then the point.
const char* formatAddedLine(int line, char* buffer, std::size_t capacity) {
    if (viewSettings().callsShown) {
        if (line < CALLS_LINE_COUNT) {
            return formatCallsLine(line, buffer, capacity);
        }
        line -= CALLS_LINE_COUNT;
    }
    return formatPointLine(line, buffer, capacity);
}

}  // namespace

const char* formatMatricesPanelLine(int line, char* buffer, std::size_t capacity) {
    if (line == 0) {
        std::snprintf(buffer, capacity, "Rows as on paper; stored column-major, m[4c+r]");
        return buffer;
    }
    if (line < PARAMETER_LINE) {
        return formatMatrixLine(line - FIRST_MATRIX_LINE, buffer, capacity);
    }
    if (line == PARAMETER_LINE) {
        return formatProjectionLine(buffer, capacity);
    }
    if (line == PARAMETER_LINE + 1) {
        return formatQuaternionLine(buffer, capacity);
    }
    const int intrinsicsEnd =
        MATRICES_PANEL_LINE_COUNT + (isViewSelected() ? INTRINSICS_LINE_COUNT : 0);
    const int lensEnd =
        intrinsicsEnd + (mainViewLensChoice() != LensChoice::NONE ? LENS_LINE_COUNT : 0);
    if (line >= lensEnd) {
        return formatAddedLine(line - lensEnd, buffer, capacity);
    }
    if (line >= intrinsicsEnd) {
        return formatLensLine(line - intrinsicsEnd, buffer, capacity);
    }
    if (line >= MATRICES_PANEL_LINE_COUNT) {
        return formatIntrinsicsMatrixLine(line - MATRICES_PANEL_LINE_COUNT, buffer, capacity);
    }
    std::snprintf(buffer, capacity, "Pitch %.3f  Yaw %.3f  Roll %.3f (degrees)",
                  shown3(cameraPitch), shown3(cameraYaw), shown3(cameraRoll));
    return buffer;
}

int matricesPanelLineCount() {
    return MATRICES_PANEL_LINE_COUNT + (isViewSelected() ? INTRINSICS_LINE_COUNT : 0) +
           (mainViewLensChoice() != LensChoice::NONE ? LENS_LINE_COUNT : 0) +
           (viewSettings().callsShown ? CALLS_LINE_COUNT : 0) +
           (viewSettings().pointFollowed ? POINT_LINE_COUNT : 0);
}
