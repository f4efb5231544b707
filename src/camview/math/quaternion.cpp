// Quaternion arithmetic and the conversions between unit quaternions and rotation matrices.
#include "camview/math/quaternion.h"

#include <cmath>

Quaternion multiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion axisQuaternion(float halfAngle, const Vector3& axis) {
    const float s = std::sin(halfAngle);
    return {std::cos(halfAngle), s * axis.x, s * axis.y, s * axis.z};
}

Matrix4 rotationMatrix(const Quaternion& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix4 r;
    r[0] = 1 - 2 * (y * y + z * z);
    r[4] = 2 * (x * y - w * z);
    r[8] = 2 * (x * z + w * y);
    r[1] = 2 * (x * y + w * z);
    r[5] = 1 - 2 * (x * x + z * z);
    r[9] = 2 * (y * z - w * x);
    r[2] = 2 * (x * z - w * y);
    r[6] = 2 * (y * z + w * x);
    r[10] = 1 - 2 * (x * x + y * y);
    return r;
}

namespace {

Quaternion normalized(const Quaternion& q) {
    const float k = 1 / std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w * k, q.x * k, q.y * k, q.z * k};
}

}  // namespace

// Shepperd's method: the square root is taken of the largest of 1 + trace and the three
// 1 + 2 m_ii - trace, so that no division by a small number loses the result's precision.
Quaternion quaternionFromRotation(const Matrix4& m) {
    // Element (row r, column c) is m[4c + r].
    const float m00 = m[0], m11 = m[5], m22 = m[10];
    const float m01 = m[4], m02 = m[8], m10 = m[1], m12 = m[9], m20 = m[2], m21 = m[6];
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = 2 * std::sqrt(1 + trace);
        q = {s / 4, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2 * std::sqrt(1 + m00 - m11 - m22);
        q = {(m21 - m12) / s, s / 4, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const float s = 2 * std::sqrt(1 + m11 - m00 - m22);
        q = {(m02 - m20) / s, (m01 + m10) / s, s / 4, (m12 + m21) / s};
    } else {
        const float s = 2 * std::sqrt(1 + m22 - m00 - m11);
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, s / 4};
    }
    if (q.w < 0) {
        q = {-q.w, -q.x, -q.y, -q.z};
    }
    return normalized(q);
}
