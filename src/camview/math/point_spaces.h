// One point followed through the spaces of OpenGL's fixed pipeline: the view matrix takes it from
// world to eye coordinates, the projection to clip coordinates, the division by w to normalised
// device coordinates, and the viewport and depth range to window coordinates; and back.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

// Homogeneous clip coordinates, before the division by w.
struct ClipCoordinates {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};

// The viewport as glViewport takes it, in window pixels from the lower-left corner, and the depth
// range as glDepthRange takes it.
struct ViewportTransform {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;
    float depthNear = 0;
    float depthFar = 1;
};

struct PointThroughSpaces {
    Vector3 world;
    Vector3 eye;           // view matrix times world
    ClipCoordinates clip;  // projection matrix times eye
    // Whether w > 0: only then is the point divided. A point on or behind the eye's plane has
    // no picture (clipping removes it before any division), and its normalised device and
    // window coordinates are NaN.
    bool divided = false;
    Vector3 normalisedDevice;  // clip x, y, z over w: -1 to 1 inside the frustum
    Vector3 window;            // pixels from the viewport's lower-left; z the depth in the range
    // Whether -w <= x, y, z <= w: the point survives clipping and is drawn.
    bool insideFrustum = false;
};

CAMVIEW_MATH_EXPORT PointThroughSpaces followPoint(const Vector3& world, const Matrix4& worldToEye,
                                                   const Matrix4& projection,
                                                   const ViewportTransform& viewport);

// The world points that the window point (x, y) shows on the near plane and on the far plane,
// as gluUnProject finds them at the depths of those planes: the segment between them holds every
// point of the world drawn at that pixel. The projection is of glFrustum's or glOrtho's form
// (gl_call_arguments.h).
struct WindowRay {
    Vector3 nearPoint;
    Vector3 farPoint;
};
CAMVIEW_MATH_EXPORT WindowRay unprojectWindowPoint(float x, float y, const Matrix4& worldToEye,
                                                   const Matrix4& projection,
                                                   const ViewportTransform& viewport);
