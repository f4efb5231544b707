// Matrix4: construction, the transforms that multiply from the left, products, look-at
// orientation and angle recovery.
#include "camview/math/matrix4.h"

#include <cmath>
#include <utility>

Matrix4& Matrix4::identity() { return *this = Matrix4(); }

// Multiplies by the translation from the left, adding multiples of the bottom row to the other
// rows. When that row is (0, 0, 0, 1), only the last column changes; a projection's bottom row
// makes other columns change too.
Matrix4& Matrix4::translate(float x, float y, float z) {
    for (int c = 0; c < 4; ++c) {
        const float w = m[4 * c + 3];
        m[4 * c] += x * w;
        m[4 * c + 1] += y * w;
        m[4 * c + 2] += z * w;
    }
    return *this;
}

Matrix4& Matrix4::translate(const Vector3& v) { return translate(v.x, v.y, v.z); }

// Turns +Y towards +Z for a positive angle. Rows 1 and 2 are mixed in all four columns, so an
// existing translation turns about the origin as well.
Matrix4& Matrix4::rotateX(float angle) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    for (int k = 0; k < 4; ++k) {
        // Both old values are saved first, because the second assignment still needs the element
        // that the first overwrites.
        const float a = m[4 * k + 1];
        const float b = m[4 * k + 2];
        m[4 * k + 1] = c * a - s * b;
        m[4 * k + 2] = s * a + c * b;
    }
    return *this;
}

// Turns +Z towards +X, which is why the minus sign sits in the z row here.
Matrix4& Matrix4::rotateY(float angle) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    for (int k = 0; k < 4; ++k) {
        const float a = m[4 * k];
        const float b = m[4 * k + 2];
        m[4 * k] = c * a + s * b;
        m[4 * k + 2] = -s * a + c * b;
    }
    return *this;
}

// Turns +X towards +Y: translate(1, 0, 0) followed by rotateZ(90) leaves the translation at about
// (0, 1, 0).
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

// Column c of the product is this matrix applied to column c of n, so n's transform acts first.
// The result is built separately, so both operands stay unchanged.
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

// Treats v as a point with w = 1, so the translation applies; the bottom row is ignored and there
// is no perspective divide.
Vector3 Matrix4::operator*(const Vector3& v) const {
    return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
                   m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
}

Matrix4& Matrix4::transpose() {
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[3], m[12]);
    std::swap(m[6], m[9]);
    std::swap(m[7], m[13]);
    std::swap(m[11], m[14]);
    return *this;
}

Matrix4& Matrix4::scale(float s) { return scale(s, s, s); }

// Scales from the left, so the translation is scaled too: a translation of (1, 2, 3) under
// scale(2, 2, 2) becomes (2, 4, 6).
Matrix4& Matrix4::scale(float x, float y, float z) {
    for (int c = 0; c < 4; ++c) {
        m[4 * c] *= x;
        m[4 * c + 1] *= y;
        m[4 * c + 2] *= z;
    }
    return *this;
}

// Rotates about an axis through the origin, from the left. The axis must be unit length, since it
// is not normalized here.
Matrix4& Matrix4::rotate(float angle, float x, float y, float z) {
    const float r = angle * DEG_TO_RAD;
    const float s = std::sin(r);
    const float c = std::cos(r);
    const float k = 1 - c;
    // Rodrigues' formula, passed column by column. For the axis (0, 0, 1) it reduces to (c, s, 0,
    // -s, c, 0, 0, 0, 1), the same turn as rotateZ.
    const Matrix3 rotation(c + k * x * x, k * x * y + s * z, k * x * z - s * y, k * x * y - s * z,
                           c + k * y * y, k * y * z + s * x, k * x * z + s * y, k * y * z - s * x,
                           c + k * z * z);
    for (int col = 0; col < 4; ++col) {
        const Vector3 turned = rotation * Vector3(m[4 * col], m[4 * col + 1], m[4 * col + 2]);
        m[4 * col] = turned.x;
        m[4 * col + 1] = turned.y;
        m[4 * col + 2] = turned.z;
    }
    return *this;
}

Matrix4& Matrix4::rotate(float angle, const Vector3& axis) {
    return rotate(angle, axis.x, axis.y, axis.z);
}

// Turns the local +Z axis towards the target from the position in the last column. The position
// stays, while any earlier rotation or scale is replaced.
Matrix4& Matrix4::lookAt(const Vector3& target) {
    Vector3 forward = target - Vector3(m[12], m[13], m[14]);
    forward.normalize();
    // Looking straight up or down, the world's up is parallel to forward; take -Z or +Z instead.
    Vector3 up(0, 1, 0);
    if (std::fabs(forward.x) < EPSILON && std::fabs(forward.z) < EPSILON) {
        // Either choice makes left come out as +X: for forward (0, -1, 0), up (0, 0, 1) crossed
        // with it gives (1, 0, 0).
        up = (forward.y > 0) ? Vector3(0, 0, -1) : Vector3(0, 0, 1);
    }
    Vector3 left = up.cross(forward);
    left.normalize();
    // The second axis needs no normalizing, being the cross product of two perpendicular unit
    // vectors.
    setAxes(left, forward.cross(left), forward);
    return *this;
}

Matrix4& Matrix4::lookAt(float tx, float ty, float tz) { return lookAt(Vector3(tx, ty, tz)); }

// The given up must not be parallel to the viewing direction, because there is no substitute here
// as in the overload without one. It need not be perpendicular: it only fixes left, and newUp is
// derived from that.
Matrix4& Matrix4::lookAt(const Vector3& target, const Vector3& up) {
    Vector3 forward = target - Vector3(m[12], m[13], m[14]);
    forward.normalize();
    Vector3 left = up.cross(forward);
    left.normalize();
    Vector3 newUp = forward.cross(left);
    newUp.normalize();
    setAxes(left, newUp, forward);
    return *this;
}

Matrix4& Matrix4::lookAt(float tx, float ty, float tz, float ux, float uy, float uz) {
    return lookAt(Vector3(tx, ty, tz), Vector3(ux, uy, uz));
}

// Writes the axes as the first three columns; the bottom row and the translation keep their
// values. The caller supplies perpendicular unit vectors.
void Matrix4::setAxes(const Vector3& left, const Vector3& up, const Vector3& forward) {
    m[0] = left.x;
    m[1] = left.y;
    m[2] = left.z;
    m[4] = up.x;
    m[5] = up.y;
    m[6] = up.z;
    m[8] = forward.x;
    m[9] = forward.y;
    m[10] = forward.z;
}

// The rotation block's elements 0, 1, 3, 4, 6, 7 and 8, which Matrix3's formula reads, are this
// matrix's 0, 1, 4, 5, 8, 9 and 10: both matrices give the same angles for the same rotation.
Vector3 Matrix4::eulerAngles() const { return rotationPart().eulerAngles(); }

// Skips the bottom row's elements 3, 7 and 11 and returns a copy, so inverting or transposing it
// leaves this matrix alone.
Matrix3 Matrix4::rotationPart() const {
    return Matrix3(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]);
}
