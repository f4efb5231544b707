// The main view's projection from its settings, and the frustum's cross-sections, planes and
// ground footprint read off the projection matrix.
#include "app/projection.h"

#include <algorithm>
#include <cmath>

#include "app/scene.h"

float narrowedFieldOfView(float fovYDegrees) {
    return std::max(fovYDegrees - FIELD_OF_VIEW_STEP, MIN_FIELD_OF_VIEW);
}

float widenedFieldOfView(float fovYDegrees) {
    return std::min(fovYDegrees + FIELD_OF_VIEW_STEP, MAX_FIELD_OF_VIEW);
}

float nearerNearPlane(float nearZ) { return std::max(nearZ / NEAR_PLANE_FACTOR, MIN_NEAR_PLANE); }

float fartherNearPlane(float nearZ) { return std::min(nearZ * NEAR_PLANE_FACTOR, MAX_NEAR_PLANE); }

namespace {

// glOrtho's matrix for the box from -halfWidth to halfWidth, -halfHeight to halfHeight and
// nearZ to farZ ahead of the eye.
Matrix4 orthographicMatrix(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Matrix4 p;
    p[0] = 1 / halfWidth;
    p[5] = 1 / halfHeight;
    p[10] = -2 / (farZ - nearZ);
    p[14] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

}  // namespace

Matrix4 projectionMatrixFor(const ProjectionSettings& settings, float aspect,
                            float targetDistance) {
    if (!settings.orthographic) {
        return perspectiveMatrix(settings.fovYDegrees, aspect, settings.nearZ, MAIN_FAR_Z);
    }
    const float halfHeight = targetDistance * std::tan(settings.fovYDegrees / 2 * DEG_TO_RAD);
    return orthographicMatrix(halfHeight * aspect, halfHeight, settings.nearZ, MAIN_FAR_Z);
}

// A point of eye space at distance d ahead (z = -d) has the clip-space w = m15 - m11 d; it lies
// on the frustum's side, near and far planes where x, y and z in clip space equal -w or w.
bool isPerspective(const Matrix4& projection) { return projection[11] != 0; }

float nearDistance(const Matrix4& projection) {
    return (projection[14] + projection[15]) / (projection[10] + projection[11]);
}

float farDistance(const Matrix4& projection) {
    return (projection[14] - projection[15]) / (projection[10] - projection[11]);
}

Vector2 frustumHalfSize(const Matrix4& projection, float distance) {
    const float w = projection[15] - projection[11] * distance;
    return {w / projection[0], w / projection[5]};
}

FrustumRectangle frustumRectangle(const Matrix4& projection, const Matrix4& eyeToWorld,
                                  float distance) {
    const Vector2 half = frustumHalfSize(projection, distance);
    const float x[4] = {-half.x, half.x, half.x, -half.x};
    const float y[4] = {-half.y, -half.y, half.y, half.y};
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

namespace {

struct Polygon {
    Vector3 corners[MAX_FOOTPRINT_CORNERS];
    int count = 0;

    // Exactly a convex polygon never overflows; corners that rounding would add beyond the
    // capacity lie within rounding of the plane and are dropped.
    void append(const Vector3& corner) {
        if (count < MAX_FOOTPRINT_CORNERS) {
            corners[count++] = corner;
        }
    }
};

// One step of Sutherland and Hodgman's clipping: the part of the convex polygon on the plane's
// positive side. A convex polygon cut by one plane gains at most one corner.
void clipPolygon(const Polygon& in, const Plane& plane, Polygon& out) {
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

}  // namespace

GroundFootprint groundFootprint(const FrustumPlanes& frustum, float halfSize) {
    Polygon polygons[2];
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

Matrix4 clipSpaceViewMatrix(const Matrix4& observer, float distance) {
    Matrix4 view = observer;
    view[8] = -view[8];
    view[9] = -view[9];
    view[10] = -view[10];
    view[12] = 0;
    view[13] = 0;
    view[14] = -distance;
    return view;
}
