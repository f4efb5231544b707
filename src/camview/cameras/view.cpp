// A view's derived geometry: its centre, directions and OpenGL view matrix from its pose.
#include "camview/cameras/view.h"

namespace camview {

namespace {

// Rᵀv for the row-major rotation.
Vec3 transposedTimes(const Mat3& r, const Vec3& v) {
    return {r[0] * v[0] + r[3] * v[1] + r[6] * v[2], r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
            r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}

}  // namespace

Vec3 View::centre() const {
    const Vec3 c = transposedTimes(rotation, translation);
    return {-c[0], -c[1], -c[2]};
}

Vec3 View::forward() const { return {rotation[6], rotation[7], rotation[8]}; }

Vec3 View::up() const { return {-rotation[3], -rotation[4], -rotation[5]}; }

Matrix4 View::viewMatrix() const {
    // Rows 1 and 2 of [R t] change sign: OpenCV's y down and z forward become OpenGL's y up and
    // z backward. Matrix4 stores element (r, c) at [4c + r].
    const double flip[3] = {1, -1, -1};
    Matrix4 view;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            view[4 * c + r] = static_cast<float>(flip[r] * rotation[3 * r + c]);
        }
        view[12 + r] = static_cast<float>(flip[r] * translation[r]);
    }
    return view;
}

}  // namespace camview
