// A view: one image of a reconstruction or one pose of a trajectory, placed by its world-to-camera
// pose, with the camera centre, directions and OpenGL view matrix that the pose gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "camview/cameras/export.h"
#include "camview/math/matrix4.h"

namespace camview {

using Vec3 = std::array<double, 3>;
// A 3x3 matrix in row-major order: element (r, c) at [3r + c].
using Mat3 = std::array<double, 9>;

struct CAMVIEW_CAMERAS_EXPORT View {
    std::string name;        // the image name the file gives, or the pose's number from 1
    std::uint32_t id = 0;    // COLMAP's image id; for the other formats the view's number from 1
    std::size_t camera = 0;  // the index of its intrinsics in CameraSet::cameras
    // World to camera in the camera's OpenCV axes (x right, y down, looking down +z), whatever
    // the format: X_camera = rotation * X_world + translation. The readers convert to it.
    Mat3 rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 translation{0, 0, 0};
    std::string image;  // the image file as found, or where it was looked for; may be empty
    bool imageFound = false;
    std::optional<double> time;  // seconds, for the trajectories that give one
    // COLMAP's 2-D points of the image: keypointCount entries of CameraSet::keypoints from
    // keypointOffset.
    std::size_t keypointOffset = 0;
    std::size_t keypointCount = 0;

    // The camera centre in world coordinates: -Rᵀt.
    Vec3 centre() const;
    // Where the camera looks, in world coordinates: Rᵀ(0, 0, 1).
    Vec3 forward() const;
    // The image's upward direction in world coordinates: Rᵀ(0, -1, 0).
    Vec3 up() const;
    // The OpenGL modelview (camera looking down -z, y up): F·[R t] with F = diag(1, -1, -1, 1).
    Matrix4 viewMatrix() const;
};

}  // namespace camview
