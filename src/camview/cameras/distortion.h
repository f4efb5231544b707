// Projection through a camera's lens and back: the pinhole models, the Brown-Conrady ones
// (SIMPLE_RADIAL, RADIAL, OPENCV, FULL_OPENCV) and the Kannala-Brandt fisheye (OPENCV_FISHEYE),
// with the formulas of COLMAP and OpenCV. Points are in the camera's OpenCV axes (x right, y down,
// z forward); a normalised point is (x/z, y/z); pixels are measured from the image's corner with
// the first pixel's centre at (0.5, 0.5). Every function gives false for a model that
// cameraModelCanProject rejects.
#pragma once

#include <array>

#include "camview/cameras/export.h"
#include "camview/cameras/intrinsics.h"
#include "camview/cameras/view.h"

namespace camview {

using Vec2 = std::array<double, 2>;

// The normalised point the lens makes of an ideal (undistorted) one.
CAMVIEW_CAMERAS_EXPORT bool distortPoint(const Intrinsics& camera, const Vec2& ideal,
                                         Vec2& distorted);
// The ideal normalised point that the lens turns into distorted, by Newton's method from the
// distorted point; false also when the iteration does not converge (far outside the image,
// where the distortion folds back). Within 1e-12 of the exact inverse where it converges.
CAMVIEW_CAMERAS_EXPORT bool undistortPoint(const Intrinsics& camera, const Vec2& distorted,
                                           Vec2& ideal);

// The pixel where a point in front of the camera (z > 0) is seen.
CAMVIEW_CAMERAS_EXPORT bool projectPoint(const Intrinsics& camera, const Vec3& cameraPoint,
                                         Vec2& pixel);
// The ideal normalised point seen at a pixel: the ray (x, y, 1) in the camera's axes.
CAMVIEW_CAMERAS_EXPORT bool unprojectPixel(const Intrinsics& camera, const Vec2& pixel,
                                           Vec2& ideal);

}  // namespace camview
