// Conversions of the camera-to-world poses that NeRF datasets and trajectories store into the
// library's world-to-camera pose in OpenCV axes, and back.
#pragma once

#include "camview/cameras/view.h"

namespace camview::detail {

// A camera-to-world rotation and camera centre, the camera's axes as OpenCV's (x right, y down,
// z forward) when openGlAxes is false, OpenGL's (x right, y up, looking down -z) when true.
void setCameraToWorld(const Mat3& rotation, const Vec3& centre, bool openGlAxes, View& view);
// The view's camera-to-world rotation in OpenGL axes (its centre is View::centre()).
Mat3 cameraToWorldOpenGl(const View& view);

// Whether the matrix is a rotation within tolerance: orthonormal with determinant +1.
bool isRotation(const Mat3& matrix, double tolerance);

// The rotation of a Rodrigues vector: about its direction by its length in radians.
Mat3 rotationFromRodrigues(const Vec3& vector);

}  // namespace camview::detail
