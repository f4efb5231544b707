// The perspective and orthographic projection matrices, and the frustum's shape read off them.
#include "camview/math/projection_matrices.h"

#include <cmath>

Matrix4 perspectiveMatrix(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float t = nearZ * std::tan(fovYDegrees / 2 * DEG_TO_RAD);
    const float r = t * aspect;
    Matrix4 p;
    p[0] = 2 * nearZ / (2 * r);
    p[5] = 2 * nearZ / (2 * t);
    p[10] = -(farZ + nearZ) / (farZ - nearZ);
    p[11] = -1;
    p[14] = -2 * farZ * nearZ / (farZ - nearZ);
    p[15] = 0;
    return p;
}

Matrix4 orthographicMatrix(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Matrix4 p;
    p[0] = 1 / halfWidth;
    p[5] = 1 / halfHeight;
    p[10] = -2 / (farZ - nearZ);
    p[14] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

// A point of eye space at distance d ahead (z = -d) has the clip-space w = m15 - m11 d; it lies
// on the frustum's side, near and far planes where x, y and z in clip space equal -w or w.
bool isPerspective(const Matrix4& projection) { return projection[11] != 0; }

float nearDistance(const Matrix4& projection) {
    return (projection[14] + projection[15]) / (projection[10] + projection[11]);
}

float farDistance(const Matrix4& projection) {
    return (projection[14] - projection[15]) / (projection[10] - projection[11]);
}

Vector2 frustumHalfSize(const Matrix4& projection, float distance) {
    const float w = projection[15] - projection[11] * distance;
    return {w / projection[0], w / projection[5]};
}
