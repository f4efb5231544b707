// Camera-to-world poses in either axis convention, rotation checks and Rodrigues vectors.
#include "camview/cameras/pose_conversion.h"

#include <cmath>

namespace camview::detail {

void setCameraToWorld(const Mat3& rotation, const Vec3& centre, bool openGlAxes, View& view) {
    // R = Cᵀ, with C's y and z columns turned round first for OpenGL axes (F = diag(1, -1, -1)).
    const double flip = openGlAxes ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r) {
        const double sign = r == 0 ? 1.0 : flip;
        for (int c = 0; c < 3; ++c) {
            view.rotation[3 * r + c] = sign * rotation[3 * c + r];
        }
    }
    // t = -R·centre.
    for (int r = 0; r < 3; ++r) {
        view.translation[r] =
            -(view.rotation[3 * r] * centre[0] + view.rotation[3 * r + 1] * centre[1] +
              view.rotation[3 * r + 2] * centre[2]);
    }
}

Mat3 cameraToWorldOpenGl(const View& view) {
    Mat3 c2w{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            c2w[3 * r + c] = (c == 0 ? 1.0 : -1.0) * view.rotation[3 * c + r];
        }
    }
    return c2w;
}

bool isRotation(const Mat3& m, double tolerance) {
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const double dot = m[a] * m[b] + m[3 + a] * m[3 + b] + m[6 + a] * m[6 + b];
            if (!(std::fabs(dot - (a == b ? 1.0 : 0.0)) <= tolerance)) {
                return false;
            }
        }
    }
    const double determinant = m[0] * (m[4] * m[8] - m[5] * m[7]) -
                               m[1] * (m[3] * m[8] - m[5] * m[6]) +
                               m[2] * (m[3] * m[7] - m[4] * m[6]);
    return determinant > 0;
}

Mat3 rotationFromRodrigues(const Vec3& v) {
    const double angle = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (angle < 1e-300) {
        return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    }
    const double x = v[0] / angle;
    const double y = v[1] / angle;
    const double z = v[2] / angle;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double d = 1 - c;
    // R = cos·I + (1 - cos)·kkᵀ + sin·[k]×.
    return {c + d * x * x,     d * x * y - s * z, d * x * z + s * y,
            d * x * y + s * z, c + d * y * y,     d * y * z - s * x,
            d * x * z - s * y, d * y * z + s * x, c + d * z * z};
}

}  // namespace camview::detail
