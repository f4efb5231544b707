// COLMAP's quaternions and the point id check shared by its readers.
#include "camview/cameras/colmap_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace camview::detail {

bool rotationFromQuaternion(const std::array<double, 4>& quaternion, Mat3& rotation) {
    const double norm = std::sqrt(quaternion[0] * quaternion[0] + quaternion[1] * quaternion[1] +
                                  quaternion[2] * quaternion[2] + quaternion[3] * quaternion[3]);
    if (!(norm > 0) || !std::isfinite(norm)) {
        return false;
    }
    const double w = quaternion[0] / norm;
    const double x = quaternion[1] / norm;
    const double y = quaternion[2] / norm;
    const double z = quaternion[3] / norm;
    rotation = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    return true;
}

std::array<double, 4> quaternionFromRotation(const Mat3& r) {
    // Shepperd's method: start from the largest of w, x, y, z, whose square is farthest from 0,
    // so that the division is well conditioned.
    const double trace = r[0] + r[4] + r[8];
    std::array<double, 4> q{};
    if (trace >= r[0] && trace >= r[4] && trace >= r[8]) {
        const double s = 2 * std::sqrt(1 + trace);
        q = {s / 4, (r[7] - r[5]) / s, (r[2] - r[6]) / s, (r[3] - r[1]) / s};
    } else if (r[0] >= r[4] && r[0] >= r[8]) {
        const double s = 2 * std::sqrt(1 + r[0] - r[4] - r[8]);
        q = {(r[7] - r[5]) / s, s / 4, (r[1] + r[3]) / s, (r[2] + r[6]) / s};
    } else if (r[4] >= r[8]) {
        const double s = 2 * std::sqrt(1 - r[0] + r[4] - r[8]);
        q = {(r[2] - r[6]) / s, (r[1] + r[3]) / s, s / 4, (r[5] + r[7]) / s};
    } else {
        const double s = 2 * std::sqrt(1 - r[0] - r[4] + r[8]);
        q = {(r[3] - r[1]) / s, (r[2] + r[6]) / s, (r[5] + r[7]) / s, s / 4};
    }
    if (q[0] < 0) {
        for (double& component : q) {
            component = -component;
        }
    }
    return q;
}

bool checkUniquePointIds(const CameraSet& set, const std::string& file, std::string& error) {
    std::vector<std::uint64_t> ids;
    ids.reserve(set.points.size());
    for (const Point& point : set.points) {
        ids.push_back(point.id);
    }
    std::sort(ids.begin(), ids.end());
    const auto repeated = std::adjacent_find(ids.begin(), ids.end());
    if (repeated == ids.end()) {
        return true;
    }
    error = "Bad point id in " + file + ": " + std::to_string(*repeated) + " appears twice";
    return false;
}

}  // namespace camview::detail
