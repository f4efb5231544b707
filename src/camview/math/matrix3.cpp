// Matrix3: transposition, determinant, inversion, angle recovery and the product with a vector.
#include "camview/math/matrix3.h"

#include <cmath>
#include <utility>

Matrix3& Matrix3::transpose() {
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
    return *this;
}

float Matrix3::determinant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// The cofactors below are those of the storage array read row by row; since the inverse of the
// transpose is the transpose of the inverse, they give the column-major inverse directly.
Matrix3& Matrix3::invert() {
    const float det = determinant();
    if (std::fabs(det) <= EPSILON) {
        return *this = Matrix3();
    }
    const float k = 1.0f / det;
    return *this = Matrix3((m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k,
                           (m[1] * m[5] - m[2] * m[4]) * k, (m[5] * m[6] - m[3] * m[8]) * k,
                           (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
                           (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k,
                           (m[0] * m[4] - m[1] * m[3]) * k);
}

Vector3 Matrix3::eulerAngles() const {
    float yaw = std::asin(m[6]) * RAD_TO_DEG;
    if (m[8] < 0) {
        yaw = (yaw >= 0) ? 180 - yaw : -180 - yaw;
    }
    float pitch;
    float roll;
    if (-EPSILON < m[0] && m[0] < EPSILON) {
        roll = 0;
        pitch = std::atan2(m[1], m[4]) * RAD_TO_DEG;
    } else {
        roll = std::atan2(-m[3], m[0]) * RAD_TO_DEG;
        pitch = std::atan2(-m[7], m[8]) * RAD_TO_DEG;
    }
    return Vector3(pitch, yaw, roll);
}

Vector3 Matrix3::operator*(const Vector3& v) const {
    return Vector3(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                   m[2] * v.x + m[5] * v.y + m[8] * v.z);
}
