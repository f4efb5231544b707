// The 3x3 single-precision companion of Matrix4: column-major, element (row r, column c) at
// m[3c + r]. Matrix4 hands out its rotation block as one and inverts affine transforms with it.
#pragma once

#include "camview/math/constants.h"
#include "camview/math/export.h"
#include "camview/math/vector.h"

class CAMVIEW_MATH_EXPORT Matrix3 {
  public:
    // The identity.
    constexpr Matrix3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    // The elements in storage order.
    constexpr Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
                      float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

    const float* get() const { return m; }
    float operator[](int index) const { return m[index]; }
    float& operator[](int index) { return m[index]; }

    Matrix3& transpose();
    // Expanded along the first column.
    float determinant() const;
    // The adjugate over the determinant; a matrix whose determinant has magnitude at most
    // EPSILON becomes the identity.
    Matrix3& invert();
    // (pitch, yaw, roll) in degrees, by the same rule as Matrix4::eulerAngles on its 3x3 block.
    Vector3 eulerAngles() const;

    Vector3 operator*(const Vector3& v) const;

  private:
    float m[9];
};
