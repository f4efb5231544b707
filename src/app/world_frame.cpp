// The data's world in the viewer's: the up turn, the grid shift, and the observer's fit.
#include "app/world_frame.h"

#include <algorithm>
#include <cmath>

namespace {

// The inset's vertical field of view is 60 degrees; the box's sphere fits half of it with room.
constexpr float FIT_HALF_ANGLE_SINE = 0.5f;
constexpr float FIT_MARGIN = 1.15f;
constexpr float SMALLEST_RADIUS = 1;
constexpr float DATA_ELEVATION = 55;

}  // namespace

void WorldBox::add(const Vector3& point) {
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

Matrix4 turnUpToZ(const Vector3& up) {
    const double length =
        std::sqrt(double{up.x} * up.x + double{up.y} * up.y + double{up.z} * up.z);
    const double u[3] = {up.x / length, up.y / length, up.z / length};
    // Near -z the shortest turn is not defined: a half turn about x.
    if (u[2] < -1 + 1e-12) {
        return {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    }
    // Rodrigues' rotation from u to z = (0, 0, 1): axis u x z = (u1, -u0, 0), cosine u2, with
    // R = I + [k] + [k]^2 / (1 + cos).
    const double k[3] = {u[1], -u[0], 0};
    const double f = 1 / (1 + u[2]);
    const double kx[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    Matrix4 turn;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double square = 0;
            for (int i = 0; i < 3; ++i) {
                square += kx[r][i] * kx[i][c];
            }
            turn[4 * c + r] = static_cast<float>((r == c ? 1 : 0) + kx[r][c] + square * f);
        }
    }
    return turn;
}

WorldBox transformedBox(const Matrix4& transform, const WorldBox& box) {
    WorldBox result;
    if (box.empty) {
        return result;
    }
    for (int corner = 0; corner < 8; ++corner) {
        result.add(transform * Vector3((corner & 1) != 0 ? box.max.x : box.min.x,
                                       (corner & 2) != 0 ? box.max.y : box.min.y,
                                       (corner & 4) != 0 ? box.max.z : box.min.z));
    }
    return result;
}

Matrix4 placedOnGrid(const Matrix4& turn, const WorldBox& turnedBox) {
    Matrix4 world = turn;
    if (!turnedBox.empty) {
        const Vector3 centre = turnedBox.centre();
        world.translate(-centre.x, -centre.y, -turnedBox.min.z);
    }
    return world;
}

ObserverOrbit orbitSeeing(const WorldBox& box) {
    ObserverOrbit orbit;
    orbit.aboutWorldZ = true;
    // From higher than the start-up orbit: cameras that look down at what they photograph show
    // their photographs from behind, as they took them.
    orbit.elevation = DATA_ELEVATION;
    if (box.empty) {
        orbit.lookAt = {0, 0, 0};
        return orbit;
    }
    orbit.lookAt = box.centre();
    const float radius = std::max(box.radius(), SMALLEST_RADIUS);
    orbit.distance = std::clamp(FIT_MARGIN * radius / FIT_HALF_ANGLE_SINE, OBSERVER_MIN_DISTANCE,
                                OBSERVER_MAX_DISTANCE);
    return orbit;
}
