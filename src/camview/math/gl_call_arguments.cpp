// glFrustum's, glOrtho's and gluLookAt's arguments read back from the matrices they build, and
// those matrices built from the arguments.
#include "camview/math/gl_call_arguments.h"

namespace {

double element(const Matrix4& m, int index) { return static_cast<double>(m[index]); }

FrustumCall frustumArguments(const Matrix4& p) {
    // A point z = -n ahead of the eye has w = n; the near rectangle's sides are where x and y
    // in clip space equal -w and w: m0 x + m8 z = -+n, so x = n (m8 -+ 1) / m0, as for y.
    const double n = element(p, 14) / (element(p, 10) - 1);
    const double f = element(p, 14) / (element(p, 10) + 1);
    FrustumCall call;
    call.left = static_cast<float>(n * (element(p, 8) - 1) / element(p, 0));
    call.right = static_cast<float>(n * (element(p, 8) + 1) / element(p, 0));
    call.bottom = static_cast<float>(n * (element(p, 9) - 1) / element(p, 5));
    call.top = static_cast<float>(n * (element(p, 9) + 1) / element(p, 5));
    call.nearZ = static_cast<float>(n);
    call.farZ = static_cast<float>(f);
    return call;
}

FrustumCall orthographicArguments(const Matrix4& p) {
    // Each axis maps linearly: m0 x + m12 runs from -1 at left to 1 at right, as for y, and
    // m10 z + m14 from -1 at z = -near to 1 at z = -far.
    FrustumCall call;
    call.orthographic = true;
    call.left = static_cast<float>((-1 - element(p, 12)) / element(p, 0));
    call.right = static_cast<float>((1 - element(p, 12)) / element(p, 0));
    call.bottom = static_cast<float>((-1 - element(p, 13)) / element(p, 5));
    call.top = static_cast<float>((1 - element(p, 13)) / element(p, 5));
    call.nearZ = static_cast<float>((element(p, 14) + 1) / element(p, 10));
    call.farZ = static_cast<float>((element(p, 14) - 1) / element(p, 10));
    return call;
}

}  // namespace

FrustumCall frustumCallOf(const Matrix4& projection) {
    return projection[11] != 0 ? frustumArguments(projection) : orthographicArguments(projection);
}

Matrix4 frustumCallMatrix(const FrustumCall& call) {
    const float width = call.right - call.left;
    const float height = call.top - call.bottom;
    const float depth = call.farZ - call.nearZ;
    Matrix4 m;
    if (call.orthographic) {
        m[0] = 2 / width;
        m[5] = 2 / height;
        m[10] = -2 / depth;
        m[12] = -(call.right + call.left) / width;
        m[13] = -(call.top + call.bottom) / height;
        m[14] = -(call.farZ + call.nearZ) / depth;
        return m;
    }
    m[0] = 2 * call.nearZ / width;
    m[5] = 2 * call.nearZ / height;
    m[8] = (call.right + call.left) / width;
    m[9] = (call.top + call.bottom) / height;
    m[10] = -(call.farZ + call.nearZ) / depth;
    m[11] = -1;
    m[14] = -2 * call.farZ * call.nearZ / depth;
    m[15] = 0;
    return m;
}

LookAtCall lookAtCallOf(const Matrix4& worldToEye, float centreDistance) {
    // The rotation's rows are the eye's axes in the world; the eye sits at -R^T t.
    const Vector3 right(worldToEye[0], worldToEye[4], worldToEye[8]);
    const Vector3 up(worldToEye[1], worldToEye[5], worldToEye[9]);
    const Vector3 back(worldToEye[2], worldToEye[6], worldToEye[10]);
    const Vector3 eye = -(right * worldToEye[12] + up * worldToEye[13] + back * worldToEye[14]);
    return {eye, eye - back * centreDistance, up};
}

Matrix4 lookAtCallMatrix(const LookAtCall& call) {
    Vector3 forward = call.centre - call.eye;
    forward.normalize();
    Vector3 side = forward.cross(call.up);
    side.normalize();
    const Vector3 up = side.cross(forward);
    Matrix4 m(side.x, up.x, -forward.x, 0, side.y, up.y, -forward.y, 0, side.z, up.z, -forward.z, 0,
              0, 0, 0, 1);
    m[12] = -side.dot(call.eye);
    m[13] = -up.dot(call.eye);
    m[14] = forward.dot(call.eye);
    return m;
}
