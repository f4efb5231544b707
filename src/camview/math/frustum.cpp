// The frustum's cross-sections, planes and ground footprint, read off its matrices.
#include "camview/math/frustum.h"

#include <algorithm>

#include "camview/math/projection_matrices.h"

FrustumRectangle frustumRectangle(const Matrix4& projection, const Matrix4& eyeToWorld,
                                  float distance) {
    const Vector2 half = frustumHalfSize(projection, distance);
    // An off-centre projection (a principal point away from the image's centre) shifts the
    // cross-section: x = (ndc·w + m8·distance - m12) / m0, and alike for y. 0 when symmetric.
    const float cx = (projection[8] * distance - projection[12]) / projection[0];
    const float cy = (projection[9] * distance - projection[13]) / projection[5];
    const float x[4] = {cx - half.x, cx + half.x, cx + half.x, cx - half.x};
    const float y[4] = {cy - half.y, cy - half.y, cy + half.y, cy + half.y};
    FrustumRectangle rectangle;
    for (int i = 0; i < 4; ++i) {
        rectangle.corners[i] = eyeToWorld * Vector3(x[i], y[i], -distance);
    }
    return rectangle;
}

FrustumPlanes frustumPlanes(const Matrix4& worldToClip) {
    // Row r of the matrix as plane coefficients; a point is inside where -w <= x, y, z <= w in
    // clip space, that is where row 3 plus or minus rows 0, 1 and 2 is not negative.
    const auto row = [&worldToClip](int r) {
        return Vector3(worldToClip[r], worldToClip[4 + r], worldToClip[8 + r]);
    };
    const auto rowD = [&worldToClip](int r) { return worldToClip[12 + r]; };
    FrustumPlanes frustum;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            const Vector3 normal = row(3) + row(axis) * sign;
            Plane& plane = frustum.planes[2 * axis + side];
            plane.set(normal.x, normal.y, normal.z, rowD(3) + rowD(axis) * sign);
            plane.normalize();
        }
    }
    return frustum;
}

GroundFootprint groundFootprint(const FrustumPlanes& frustum, float halfSize) {
    ConvexPolygon polygons[2];
    polygons[0].corners[0] = Vector3(-halfSize, -halfSize, 0);
    polygons[0].corners[1] = Vector3(halfSize, -halfSize, 0);
    polygons[0].corners[2] = Vector3(halfSize, halfSize, 0);
    polygons[0].corners[3] = Vector3(-halfSize, halfSize, 0);
    polygons[0].count = 4;
    int current = 0;
    for (const Plane& plane : frustum.planes) {
        clipPolygon(polygons[current], plane, polygons[1 - current]);
        current = 1 - current;
    }
    GroundFootprint footprint;
    // Fewer than three corners enclose nothing: the frustum only touches the square.
    if (polygons[current].count < 3) {
        return footprint;
    }
    footprint.count = polygons[current].count;
    std::copy(polygons[current].corners, polygons[current].corners + footprint.count,
              footprint.corners);
    return footprint;
}
