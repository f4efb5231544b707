// The fixed-function calls that give a projection and a view matrix: the arguments of glFrustum
// or glOrtho read off a projection matrix, those of gluLookAt off a world-to-eye matrix, and the
// matrices those calls build, as their reference pages define them.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

// glFrustum(left, right, bottom, top, nearZ, farZ), or glOrtho with the same arguments. The
// four sides are the frustum's on the near plane (for glOrtho, the box's at every depth); the
// planes lie nearZ and farZ ahead of the eye.
struct FrustumCall {
    bool orthographic = false;
    float left = -1;
    float right = 1;
    float bottom = -1;
    float top = 1;
    float nearZ = 1;
    float farZ = 10;
};

// The call whose matrix is projection, which must be of glFrustum's form (m[3], m[7] and m[15]
// zero, m[11] -1) or glOrtho's (bottom row 0, 0, 0, 1); worked in double precision. A single
// precision perspective matrix holds its far plane only to about far / near units in the last
// place, so a deep frustum's farZ comes back rounded accordingly; every argument gives back the
// matrix itself.
CAMVIEW_MATH_EXPORT FrustumCall frustumCallOf(const Matrix4& projection);
// The matrix glFrustum or glOrtho multiplies onto the current one for the call.
CAMVIEW_MATH_EXPORT Matrix4 frustumCallMatrix(const FrustumCall& call);

// gluLookAt(eye, centre, up).
struct LookAtCall {
    Vector3 eye;
    Vector3 centre;
    Vector3 up;
};

// The call that gives worldToEye, a rotation and a translation with the eye looking down -z:
// the eye's position, the point centreDistance ahead of it, and the eye's unit up axis.
CAMVIEW_MATH_EXPORT LookAtCall lookAtCallOf(const Matrix4& worldToEye, float centreDistance);
// The matrix gluLookAt multiplies onto the current one for the call.
CAMVIEW_MATH_EXPORT Matrix4 lookAtCallMatrix(const LookAtCall& call);
