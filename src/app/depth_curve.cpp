// The depth a projection gives along the eye's axis, from its third and fourth rows alone.
#include "app/depth_curve.h"

// The point (0, 0, -d, 1) has clip z = m14 - m10 d and w = m15 - m11 d; perspective matrices have
// m11 = -1 and m15 = 0, orthographic ones m11 = 0 and m15 = 1.
float ndcDepthAt(const Matrix4& projection, float distance) {
    return (projection[14] - projection[10] * distance) /
           (projection[15] - projection[11] * distance);
}

// z (m15 - m11 d) = m14 - m10 d, solved for d.
float distanceAtNdcDepth(const Matrix4& projection, float depth) {
    return (projection[14] - depth * projection[15]) / (projection[10] - depth * projection[11]);
}
