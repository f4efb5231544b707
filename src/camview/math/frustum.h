// The frustum of a projection in world coordinates: its cross-sections' corners, its six planes
// and the part of a square of the ground plane that it sees.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"
#include "camview/math/plane.h"
#include "camview/math/polygon_clipping.h"
#include "camview/math/vector.h"

// The frustum's cross-section at the given distance ahead of the eye, as world points through
// eyeToWorld (the camera's pose): bottom-left, bottom-right, top-right, top-left as the camera
// sees them, so counter-clockwise towards the eye. An off-centre projection's is off the axis.
struct FrustumRectangle {
    Vector3 corners[4];
};
CAMVIEW_MATH_EXPORT FrustumRectangle frustumRectangle(const Matrix4& projection,
                                                      const Matrix4& eyeToWorld, float distance);

// The six planes of the frustum of worldToClip (projection times view) in world coordinates,
// normalised so that signedDistance is in world units and positive inside: left, right,
// bottom, top, near, far. Their (a, b, c, d) are what glClipPlane takes.
constexpr int FRUSTUM_PLANE_COUNT = 6;
struct FrustumPlanes {
    Plane planes[FRUSTUM_PLANE_COUNT];
};
CAMVIEW_MATH_EXPORT FrustumPlanes frustumPlanes(const Matrix4& worldToClip);

// The square from -halfSize to halfSize in x and y of the plane z = 0, clipped by the six
// planes: a convex polygon of up to ten corners (each plane adds at most one), counter-clockwise
// seen from +z; no corners when the frustum does not see the square.
constexpr int MAX_FOOTPRINT_CORNERS = 4 + FRUSTUM_PLANE_COUNT;
static_assert(MAX_FOOTPRINT_CORNERS == MAX_POLYGON_CORNERS,
              "the clipping's storage holds the footprint exactly");
struct GroundFootprint {
    Vector3 corners[MAX_FOOTPRINT_CORNERS];
    int count = 0;
};
CAMVIEW_MATH_EXPORT GroundFootprint groundFootprint(const FrustumPlanes& frustum, float halfSize);
