// The symmetric perspective and orthographic projections in OpenGL's column-major order, and what
// their matrices say about the frustum: its kind, its near and far distances, its cross-section.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

// Symmetric perspective projection of the vertical field of view fovYDegrees, as gluPerspective
// gives it, computed in single precision.
CAMVIEW_MATH_EXPORT Matrix4 perspectiveMatrix(float fovYDegrees, float aspect, float nearZ,
                                              float farZ);

// glOrtho's matrix for the box from -halfWidth to halfWidth, -halfHeight to halfHeight and
// nearZ to farZ ahead of the eye.
CAMVIEW_MATH_EXPORT Matrix4 orthographicMatrix(float halfWidth, float halfHeight, float nearZ,
                                               float farZ);

// The symmetric projections above, read back from their matrices.
CAMVIEW_MATH_EXPORT bool isPerspective(const Matrix4& projection);
CAMVIEW_MATH_EXPORT float nearDistance(const Matrix4& projection);
CAMVIEW_MATH_EXPORT float farDistance(const Matrix4& projection);
// Half the width (x) and half the height (y) of the frustum's cross-section at the given
// distance ahead of the eye.
CAMVIEW_MATH_EXPORT Vector2 frustumHalfSize(const Matrix4& projection, float distance);
