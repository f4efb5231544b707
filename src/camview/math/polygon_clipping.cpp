// One step of Sutherland and Hodgman's clipping of a convex polygon by a plane.
#include "camview/math/polygon_clipping.h"

void clipPolygon(const ConvexPolygon& in, const Plane& plane, ConvexPolygon& out) {
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        const Vector3& p = in.corners[i];
        const Vector3& q = in.corners[(i + 1) % in.count];
        const float dp = plane.signedDistance(p);
        const float dq = plane.signedDistance(q);
        if (dp >= 0) {
            out.append(p);
        }
        if ((dp >= 0) != (dq >= 0)) {
            out.append(p + (q - p) * (dp / (dp - dq)));
        }
    }
}
