// The 4x4 single-precision transform handed to OpenGL: column-major, the order glLoadMatrixf
// reads. Modifying operations multiply from the left and return the matrix for chaining.
#pragma once

#include "camview/math/constants.h"
#include "camview/math/export.h"
#include "camview/math/matrix3.h"
#include "camview/math/vector.h"

class CAMVIEW_MATH_EXPORT Matrix4 {
  public:
    // The identity. Constant-initialised, so a global matrix is the identity before any dynamic
    // initialisation runs.
    constexpr Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // The 16 elements in storage order: element (row r, column c) is m[4c + r].
    constexpr Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
                      float m7, float m8, float m9, float m10, float m11, float m12, float m13,
                      float m14, float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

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
    // The point (x, y, z, 1) transformed; the bottom row is ignored and nothing is divided.
    Vector3 operator*(const Vector3& v) const;

    Matrix4& transpose();
    // Expanded along the first column.
    float determinant() const;
    // The 3x3 determinant of the elements m0 to m8 in column-major order.
    static float minorDeterminant(float m0, float m1, float m2, float m3, float m4, float m5,
                                  float m6, float m7, float m8);

    // Every inversion below substitutes the identity, without any indication, for a matrix (in
    // invertAffine: a 3x3 block) whose determinant has magnitude at most EPSILON.

    // invertAffine when the bottom row is exactly (0, 0, 0, 1), else invertGeneral.
    Matrix4& invert();
    // For rotation plus translation only: transposes the rotation, checks nothing.
    Matrix4& invertRigid();
    // Inverts the 3x3 block and moves the translation back; the bottom row is not touched.
    Matrix4& invertAffine();
    // By 2x2 blocks through the Schur complement of the upper-left block; invertGeneral when
    // that block itself is singular.
    Matrix4& invertPartitioned();
    // The adjugate over the determinant.
    Matrix4& invertGeneral();

    // this = diag(s, s, s, 1) * this.
    Matrix4& scale(float s);
    Matrix4& scale(float x, float y, float z);
    // this = R * this for the rotation by angle degrees about the axis, taken as given (a unit
    // axis makes R a pure rotation).
    Matrix4& rotate(float angle, float x, float y, float z);
    Matrix4& rotate(float angle, const Vector3& axis);

    // Turns the matrix at its own position towards the target: columns 0, 1 and 2 become left,
    // up and forward; the translation and the bottom row stay.
    Matrix4& lookAt(const Vector3& target);
    Matrix4& lookAt(float tx, float ty, float tz);
    Matrix4& lookAt(const Vector3& target, const Vector3& up);
    Matrix4& lookAt(float tx, float ty, float tz, float ux, float uy, float uz);

    // (pitch, yaw, roll) in degrees of a matrix built by identity, rotateZ(roll), rotateY(yaw),
    // rotateX(pitch) with pitch and yaw strictly between -90 and 90; the roll reads as 0 when
    // m[0] lies within EPSILON of 0.
    Vector3 eulerAngles() const;
    // The upper-left 3x3 block.
    Matrix3 rotationPart() const;

  private:
    void setAxes(const Vector3& left, const Vector3& up, const Vector3& forward);

    float m[16];
};
