// The selected view's overlay lines and the photographs' progress line.
#include "app/view_overlay_text.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/main_view_lens.h"
#include "app/view_selection.h"
#include "app/world_data.h"
#include "camview/cameras/camera_models.h"
#include "camview/math/projection_matrices.h"

namespace {

// The distortion coefficients as "k1 k2 ..." values, or "none"; cut at the buffer's end.
void formatDistortion(const camview::Intrinsics& camera, char* buffer, std::size_t capacity) {
    int written = std::snprintf(buffer, capacity, "distortion:");
    if (camera.distortion.empty()) {
        std::snprintf(buffer + written, capacity - static_cast<std::size_t>(written), " none");
        return;
    }
    for (const double coefficient : camera.distortion) {
        if (written < 0 || static_cast<std::size_t>(written) >= capacity) {
            return;
        }
        written += std::snprintf(buffer + written, capacity - static_cast<std::size_t>(written),
                                 " %.6g", coefficient);
    }
}

}  // namespace

const char* formatViewLine(int line, char* buffer, std::size_t capacity) {
    const camview::CameraData& data = cameraData();
    const camview::View& view = data.getViews()[static_cast<std::size_t>(selectedView())];
    const camview::Intrinsics& camera = data.cameraOf(view);
    const ViewGlyph& glyph = viewGlyphs().views[static_cast<std::size_t>(selectedView())];
    switch (line) {
        case 0:
            std::snprintf(buffer, capacity, "view %d / %zu: %s", orderPosition(selectedView()) + 1,
                          data.getViews().size(), view.name.c_str());
            break;
        case 1:
            std::snprintf(buffer, capacity, "camera %u: %s, %u x %u", camera.id,
                          std::string(camview::cameraModelName(camera.model)).c_str(), camera.width,
                          camera.height);
            break;
        case 2:
            std::snprintf(buffer, capacity, "fx %.3f  fy %.3f  cx %.3f  cy %.3f", camera.fx,
                          camera.fy, camera.cx, camera.cy);
            break;
        case 3:
            formatDistortion(camera, buffer, capacity);
            break;
        case 4: {
            const camview::Vec3 centre = view.centre();
            std::snprintf(buffer, capacity, "centre: (%.3f, %.3f, %.3f)", centre[0], centre[1],
                          centre[2]);
            break;
        }
        default:
            if (glyph.observedCount == 0) {
                std::snprintf(buffer, capacity, "reprojection: no observed points");
            } else {
                // The error is measured through the lens whenever the library can project
                // through it; said so while the photograph is undistorted, where the points on
                // screen then agree with it.
                const bool saysLens =
                    photoUndistortionAsked() && camview::cameraModelCanProject(camera.model);
                std::snprintf(buffer, capacity,
                              "reprojection%s: mean %.3f px, largest %.3f px (%zu points)",
                              saysLens ? " through the lens" : "", glyph.meanError,
                              glyph.largestError, glyph.observedCount);
            }
            break;
    }
    return buffer;
}

const char* formatIntrinsicsProjectionLine(const Matrix4& projection, char* buffer,
                                           std::size_t capacity) {
    const camview::Intrinsics& camera =
        cameraData().cameraOf(cameraData().getViews()[static_cast<std::size_t>(selectedView())]);
    const double fovY = 2 * std::atan(0.5 * camera.height / camera.fy) * DEGREES_PER_RADIAN;
    std::snprintf(buffer, capacity, "From K: fovY %.1f aspect %.3f near %.3g far %.3g", fovY,
                  static_cast<double>(selectedViewAspect()),
                  static_cast<double>(nearDistance(projection)),
                  static_cast<double>(farDistance(projection)));
    return buffer;
}

const char* formatIntrinsicsMatrixLine(int line, char* buffer, std::size_t capacity) {
    const camview::Intrinsics& camera =
        cameraData().cameraOf(cameraData().getViews()[static_cast<std::size_t>(selectedView())]);
    const double rows[3][3] = {{camera.fx, 0, camera.cx}, {0, camera.fy, camera.cy}, {0, 0, 1}};
    if (line == 0) {
        std::snprintf(buffer, capacity, "Intrinsics K (pixels, as the file gives them)");
        return buffer;
    }
    const double* row = rows[line - 1];
    std::snprintf(buffer, capacity, "  %10.3f %10.3f %10.3f", row[0], row[1], row[2]);
    return buffer;
}

const char* formatPhotoProgress(int finished, int total, char* buffer, std::size_t capacity) {
    if (finished >= total) {
        buffer[0] = '\0';
        return buffer;
    }
    std::snprintf(buffer, capacity, "photographs: %d / %d", finished, total);
    return buffer;
}
