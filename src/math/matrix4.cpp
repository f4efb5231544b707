// Matrix4: construction, translation, rotation about the coordinate axes and the product.
#include "math/matrix4.h"

#include <cmath>

// Keeps 16 floats column by column and applies each translation or rotation in place from the
// left, so in a chain the call made first acts first on a vector. These calls rewrite just the
// rows they change, while the product is built in a separate matrix.
Matrix4::Matrix4() { identity(); }

Matrix4::Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                 float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                 float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

Matrix4& Matrix4::identity() {
    for (int i = 0; i < 16; ++i) {
        // With four elements to a column, the diagonal sits at 0, 5, 10 and 15.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4& Matrix4::translate(float x, float y, float z) {
    for (int c = 0; c < 4; ++c) {
        // The shift is scaled by the column's bottom element, so with a bottom row of 0 0 0 1 only
        // the last column changes.
        const float w = m[4 * c + 3];
        m[4 * c] += x * w;
        m[4 * c + 1] += y * w;
        m[4 * c + 2] += z * w;
    }
    return *this;
}

Matrix4& Matrix4::translate(const Vector3& v) { return translate(v.x, v.y, v.z); }

Matrix4& Matrix4::rotateX(float angle) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    for (int k = 0; k < 4; ++k) {
        // Both old values are saved because the second assignment still needs the first one.
        const float a = m[4 * k + 1];
        const float b = m[4 * k + 2];
        m[4 * k + 1] = c * a - s * b;
        m[4 * k + 2] = s * a + c * b;
    }
    return *this;
}

Matrix4& Matrix4::rotateY(float angle) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    for (int k = 0; k < 4; ++k) {
        const float a = m[4 * k];
        const float b = m[4 * k + 2];
        // The signs of s are swapped compared with the other two axes: at 90 degrees +z (a = 0, b
        // = 1) turns to +x.
        m[4 * k] = c * a + s * b;
        m[4 * k + 2] = -s * a + c * b;
    }
    return *this;
}

Matrix4& Matrix4::rotateZ(float angle) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    for (int k = 0; k < 4; ++k) {
        const float a = m[4 * k];
        const float b = m[4 * k + 1];
        m[4 * k] = c * a - s * b;
        m[4 * k + 1] = s * a + c * b;
    }
    return *this;
}

Matrix4 Matrix4::operator*(const Matrix4& n) const {
    Matrix4 product;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 4; ++i) {
            product.m[4 * c + i] = m[i] * n.m[4 * c] + m[4 + i] * n.m[4 * c + 1] +
                                   m[8 + i] * n.m[4 * c + 2] + m[12 + i] * n.m[4 * c + 3];
        }
    }
    return product;
}
