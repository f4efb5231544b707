// Clipping a convex polygon against planes (Sutherland and Hodgman), in fixed storage so that a
// frame that clips allocates nothing.
#pragma once

#include "camview/math/export.h"
#include "camview/math/plane.h"
#include "camview/math/vector.h"

// Room for a quadrilateral cut by the six planes of a frustum: each plane adds at most one corner.
constexpr int MAX_POLYGON_CORNERS = 10;

struct ConvexPolygon {
    Vector3 corners[MAX_POLYGON_CORNERS];
    int count = 0;

    // Exactly a convex polygon never overflows; corners that rounding would add beyond the
    // capacity lie within rounding of the plane and are dropped.
    void append(const Vector3& corner) {
        if (count < MAX_POLYGON_CORNERS) {
            corners[count++] = corner;
        }
    }
};

// One step of the clipping: into out, the part of the convex polygon in on the plane's positive
// side (signedDistance >= 0), its corners in the same order. A convex polygon cut by one plane
// gains at most one corner.
CAMVIEW_MATH_EXPORT void clipPolygon(const ConvexPolygon& in, const Plane& plane,
                                     ConvexPolygon& out);
