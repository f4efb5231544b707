// Matrix4: the determinant and the five inversions.
#include <cmath>
#include <utility>

#include "camview/math/matrix2.h"
#include "camview/math/matrix3.h"
#include "camview/math/matrix4.h"

namespace {

// The signed cofactor of the element at (row, column): the determinant of the 3x3 matrix left
// when that row and column are removed.
float cofactor(const float* m, int row, int column) {
    float minor[9];
    int n = 0;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (c != column && r != row) {
                minor[n++] = m[4 * c + r];
            }
        }
    }
    const float det = Matrix4::minorDeterminant(minor[0], minor[1], minor[2], minor[3], minor[4],
                                                minor[5], minor[6], minor[7], minor[8]);
    return ((row + column) % 2 == 0) ? det : -det;
}

// The 2x2 block whose upper-left element is at (row, column).
Matrix2 block(const float* m, int row, int column) {
    return Matrix2(m[4 * column + row], m[4 * column + row + 1], m[4 * (column + 1) + row],
                   m[4 * (column + 1) + row + 1]);
}

void writeBlock(float* m, int row, int column, const Matrix2& value, float sign) {
    m[4 * column + row] = sign * value[0];
    m[4 * column + row + 1] = sign * value[1];
    m[4 * (column + 1) + row] = sign * value[2];
    m[4 * (column + 1) + row + 1] = sign * value[3];
}

}  // namespace

float Matrix4::minorDeterminant(float m0, float m1, float m2, float m3, float m4, float m5,
                                float m6, float m7, float m8) {
    return Matrix3(m0, m1, m2, m3, m4, m5, m6, m7, m8).determinant();
}

float Matrix4::determinant() const {
    float det = 0;
    for (int r = 0; r < 4; ++r) {
        det += m[r] * cofactor(m, r, 0);
    }
    return det;
}

Matrix4& Matrix4::invert() {
    if (m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1) {
        return invertAffine();
    }
    return invertGeneral();
}

Matrix4& Matrix4::invertRigid() {
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
    const Vector3 t(m[12], m[13], m[14]);
    m[12] = -(m[0] * t.x + m[4] * t.y + m[8] * t.z);
    m[13] = -(m[1] * t.x + m[5] * t.y + m[9] * t.z);
    m[14] = -(m[2] * t.x + m[6] * t.y + m[10] * t.z);
    return *this;
}

Matrix4& Matrix4::invertAffine() {
    Matrix3 rotation = rotationPart();
    rotation.invert();
    const Vector3 t = rotation * Vector3(m[12], m[13], m[14]);
    const int blockIndex[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        m[blockIndex[i]] = rotation[i];
    }
    m[12] = -t.x;
    m[13] = -t.y;
    m[14] = -t.z;
    return *this;
}

Matrix4& Matrix4::invertPartitioned() {
    Matrix2 a = block(m, 0, 0);
    // With a singular upper-left block the Schur complement does not exist, and a substituted
    // identity would give a wrong inverse of a matrix that may well be invertible.
    if (std::fabs(a.determinant()) <= EPSILON) {
        return invertGeneral();
    }
    a.invert();
    const Matrix2 b = block(m, 0, 2);
    const Matrix2 c = block(m, 2, 0);
    const Matrix2 d = block(m, 2, 2);
    const Matrix2 ab = a * b;
    const Matrix2 ca = c * a;
    Matrix2 s = d - c * ab;
    if (std::fabs(s.determinant()) <= EPSILON) {
        return identity();
    }
    s.invert();
    const Matrix2 abs = ab * s;
    writeBlock(m, 0, 0, a + abs * ca, 1);
    writeBlock(m, 0, 2, abs, -1);
    writeBlock(m, 2, 0, s * ca, -1);
    writeBlock(m, 2, 2, s, 1);
    return *this;
}

Matrix4& Matrix4::invertGeneral() {
    float cofactors[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            cofactors[4 * c + r] = cofactor(m, r, c);
        }
    }
    float det = 0;
    for (int r = 0; r < 4; ++r) {
        det += m[r] * cofactors[r];
    }
    if (std::fabs(det) <= EPSILON) {
        return identity();
    }
    const float k = 1.0f / det;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            m[4 * c + r] = cofactors[4 * r + c] * k;
        }
    }
    return *this;
}
