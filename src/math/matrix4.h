// The 4x4 single-precision transform handed to OpenGL: column-major, the order glLoadMatrixf
// reads. Modifying operations multiply from the left and return the matrix for chaining.
#pragma once

#include "math/constants.h"
#include "math/vector.h"

class Matrix4 {
  public:
    // The identity.
    Matrix4();
    // The 16 elements in storage order: element (row r, column c) is m[4c + r].
    Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
            float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);

    Matrix4& identity();

    // The address of the first of the 16 contiguous elements.
    const float* get() const { return m; }
    float operator[](int index) const { return m[index]; }
    float& operator[](int index) { return m[index]; }

    // this = T(x, y, z) * this.
    Matrix4& translate(float x, float y, float z);
    Matrix4& translate(const Vector3& v);
    // this = R * this, right-handed rotations by an angle in degrees.
    Matrix4& rotateX(float angle);
    Matrix4& rotateY(float angle);
    Matrix4& rotateZ(float angle);

    // The product this * n as a new matrix.
    Matrix4 operator*(const Matrix4& n) const;

  private:
    float m[16];
};
