// How a projection spends its depth: the normalised device depth of a point straight ahead of the
// eye against its distance, and back, for the clip-space view's curve. No OpenGL here.
#pragma once

#include "camview/math/matrix4.h"

// The normalised device depth z (-1 at the near plane, +1 at the far plane) of the point distance
// units ahead of the eye on its axis, for a perspective or an orthographic projection matrix.
float ndcDepthAt(const Matrix4& projection, float distance);
// The distance ahead of the eye at which the projection gives the depth z: its inverse, so that
// z = -1 gives the near plane's distance and z = +1 the far plane's.
float distanceAtNdcDepth(const Matrix4& projection, float depth);
