// The pinhole intrinsics' projection matrix.
#include "camview/math/intrinsics_projection.h"

Matrix4 intrinsicsProjection(double fx, double fy, double cx, double cy, double width,
                             double height, double nearPlane, double farPlane) {
    const double depth = farPlane - nearPlane;
    Matrix4 projection;
    projection[0] = static_cast<float>(2 * fx / width);
    projection[5] = static_cast<float>(2 * fy / height);
    projection[8] = static_cast<float>(1 - 2 * cx / width);
    projection[9] = static_cast<float>(2 * cy / height - 1);
    projection[10] = static_cast<float>(-(farPlane + nearPlane) / depth);
    projection[11] = -1.0f;
    projection[14] = static_cast<float>(-2 * farPlane * nearPlane / depth);
    projection[15] = 0.0f;
    return projection;
}
