// A point through the view, the projection, the division by w and the viewport, and a window
// point back through their inverses.
#include "camview/math/point_spaces.h"

#include <limits>

#include "camview/math/gl_call_arguments.h"

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

ClipCoordinates transformHomogeneous(const Matrix4& m, const ClipCoordinates& p) {
    ClipCoordinates result;
    result.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w;
    result.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w;
    result.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w;
    result.w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w;
    return result;
}

bool isInsideClipVolume(const ClipCoordinates& c) {
    const auto within = [&](float value) { return -c.w <= value && value <= c.w; };
    return within(c.x) && within(c.y) && within(c.z);
}

Vector3 applyViewport(const Vector3& ndc, const ViewportTransform& viewport) {
    return {viewport.x + (ndc.x + 1) * viewport.width / 2,
            viewport.y + (ndc.y + 1) * viewport.height / 2,
            viewport.depthNear + (ndc.z + 1) * (viewport.depthFar - viewport.depthNear) / 2};
}

// The eye point that normalised device point (x, y) shows at depth -1 (the near plane) or 1 (the
// far plane): the call's rectangle on that plane, for glFrustum's grown from the near plane's
// by the planes' ratio.
Vector3 eyePointOnPlane(float x, float y, const FrustumCall& call, bool farPlane) {
    const float depth = farPlane ? call.farZ : call.nearZ;
    const float scale = !call.orthographic && farPlane ? call.farZ / call.nearZ : 1;
    return {scale * (call.left + (x + 1) / 2 * (call.right - call.left)),
            scale * (call.bottom + (y + 1) / 2 * (call.top - call.bottom)), -depth};
}

}  // namespace

PointThroughSpaces followPoint(const Vector3& world, const Matrix4& worldToEye,
                               const Matrix4& projection, const ViewportTransform& viewport) {
    PointThroughSpaces point;
    point.world = world;
    point.eye = worldToEye * world;
    point.clip = transformHomogeneous(projection, {point.eye.x, point.eye.y, point.eye.z, 1});
    point.insideFrustum = isInsideClipVolume(point.clip);
    point.divided = point.clip.w > 0;
    if (!point.divided) {
        point.normalisedDevice = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
        point.window = point.normalisedDevice;
        return point;
    }
    point.normalisedDevice = {point.clip.x / point.clip.w, point.clip.y / point.clip.w,
                              point.clip.z / point.clip.w};
    point.window = applyViewport(point.normalisedDevice, viewport);
    return point;
}

WindowRay unprojectWindowPoint(float x, float y, const Matrix4& worldToEye,
                               const Matrix4& projection, const ViewportTransform& viewport) {
    // Through the projection's own arguments rather than its inverse: a general inversion in
    // single precision loses the far plane of a deep frustum.
    const FrustumCall call = frustumCallOf(projection);
    Matrix4 eyeToWorld = worldToEye;
    eyeToWorld.invert();
    const float ndcX = 2 * (x - viewport.x) / viewport.width - 1;
    const float ndcY = 2 * (y - viewport.y) / viewport.height - 1;
    return {eyeToWorld * eyePointOnPlane(ndcX, ndcY, call, false),
            eyeToWorld * eyePointOnPlane(ndcX, ndcY, call, true)};
}
