// The 2x2 single-precision companion of Matrix4: column-major, element (row r, column c) at
// m[2c + r]. Matrix4's partitioned inversion works in 2x2 blocks of this type.
#pragma once

#include "camview/math/constants.h"
#include "camview/math/export.h"

class CAMVIEW_MATH_EXPORT Matrix2 {
  public:
    // The identity.
    constexpr Matrix2() : m{1, 0, 0, 1} {}
    // The elements in storage order.
    constexpr Matrix2(float m0, float m1, float m2, float m3) : m{m0, m1, m2, m3} {}

    const float* get() const { return m; }
    float operator[](int index) const { return m[index]; }
    float& operator[](int index) { return m[index]; }

    Matrix2& transpose();
    float determinant() const;
    // A matrix whose determinant has magnitude at most EPSILON becomes the identity.
    Matrix2& invert();
    // The angle in degrees of a rotation matrix (cos, sin, -sin, cos).
    float angle() const;

    Matrix2 operator+(const Matrix2& n) const;
    Matrix2 operator-(const Matrix2& n) const;
    Matrix2 operator*(const Matrix2& n) const;

  private:
    float m[4];
};
