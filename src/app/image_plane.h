// Where the frustum view puts the main view's picture: on a cross-section of the frustum near the
// eye, no larger than a cap, so that a wide or orthographic view's picture leaves the observer's
// view in sight. No OpenGL here.
#pragma once

#include "camview/math/frustum.h"
#include "camview/math/matrix4.h"

// The longest side, in world units, of the picture on the image plane: more than the start-up
// view's 7.2 units at 2 units ahead of the eye.
constexpr float IMAGE_PLANE_MAX_SIDE = 8;

// The picture's rectangle, through eyeToWorld (the camera's pose), corners in the order of
// frustumRectangle: the frustum's cross-section at `distance` ahead of the eye or on the near
// plane when that is farther. Where it is longer than maxSide, a perspective frustum's is taken
// nearer the eye, down to the near plane, and what is still too long shrinks about its centre,
// so that the picture always lies within the cross-section it stands in.
FrustumRectangle imagePlaneRectangle(const Matrix4& projection, const Matrix4& eyeToWorld,
                                     float distance, float maxSide);
