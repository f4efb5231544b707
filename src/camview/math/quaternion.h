// Unit quaternions (w, x, y, z) for rotations: the Hamilton product, the rotation
// matrix of a unit quaternion, and the quaternion of a rotation matrix. No OpenGL here.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"

struct Quaternion {
    float w = 1;
    float x = 0;
    float y = 0;
    float z = 0;
};

// The Hamilton product a * b: the rotation b followed by the rotation a.
CAMVIEW_MATH_EXPORT Quaternion multiply(const Quaternion& a, const Quaternion& b);

// The unit quaternion of a rotation by twice halfAngle (radians) about the unit axis.
CAMVIEW_MATH_EXPORT Quaternion axisQuaternion(float halfAngle, const Vector3& axis);

// The rotation matrix of a unit quaternion, for column vectors; the fourth row and column are
// those of the identity.
CAMVIEW_MATH_EXPORT Matrix4 rotationMatrix(const Quaternion& q);

// The unit quaternion of the rotation in the upper-left 3x3 block of m, which must be a pure
// rotation (the translation is ignored). Of the two quaternions q and -q that give the same
// rotation it returns the one with w >= 0, that is the turn by at most 180 degrees; for a half
// turn (w = 0) the one whose largest component among x, y, z is positive.
CAMVIEW_MATH_EXPORT Quaternion quaternionFromRotation(const Matrix4& m);
