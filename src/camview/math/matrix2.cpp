// Matrix2: transposition, determinant, inversion, rotation angle and block arithmetic.
#include "camview/math/matrix2.h"

#include <cmath>
#include <utility>

Matrix2& Matrix2::transpose() {
    std::swap(m[1], m[2]);
    return *this;
}

float Matrix2::determinant() const { return m[0] * m[3] - m[1] * m[2]; }

Matrix2& Matrix2::invert() {
    const float det = determinant();
    // Tested before the division below, so a zero determinant never reaches it; callers cannot
    // tell this identity from a real inverse.
    if (std::fabs(det) <= EPSILON) {
        return *this = Matrix2();
    }
    const float k = 1.0f / det;
    // The diagonal elements swap and the other two change sign: (2, 0, 0, 4) has determinant 8 and
    // becomes (0.5, 0, 0, 0.25).
    return *this = Matrix2(m[3] * k, -m[1] * k, -m[2] * k, m[0] * k);
}

// Reads the first column (cos, sin), so the result lies between about -180 and 180; a positive
// uniform scale cancels out.
float Matrix2::angle() const { return std::atan2(m[1], m[0]) * RAD_TO_DEG; }

Matrix2 Matrix2::operator+(const Matrix2& n) const {
    return Matrix2(m[0] + n.m[0], m[1] + n.m[1], m[2] + n.m[2], m[3] + n.m[3]);
}

Matrix2 Matrix2::operator-(const Matrix2& n) const {
    return Matrix2(m[0] - n.m[0], m[1] - n.m[1], m[2] - n.m[2], m[3] - n.m[3]);
}

Matrix2 Matrix2::operator*(const Matrix2& n) const {
    return Matrix2(m[0] * n.m[0] + m[2] * n.m[1], m[1] * n.m[0] + m[3] * n.m[1],
                   m[0] * n.m[2] + m[2] * n.m[3], m[1] * n.m[2] + m[3] * n.m[3]);
}
