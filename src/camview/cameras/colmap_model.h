// What COLMAP's text and binary readers and writers share: the bounds they check, the ids that
// tie images to cameras, and the conversion between COLMAP's quaternions and rotation matrices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "camview/cameras/camera_readers.h"

namespace camview::detail {

// The most parameters a COLMAP model takes (RAD_TAN_THIN_PRISM_FISHEYE).
constexpr std::size_t MAX_COLMAP_PARAMETERS = 16;

// The camera and image ids met so far, so that an image names a known camera and no id repeats.
class ColmapIndex {
  public:
    // False when the id is already there.
    bool addCamera(std::uint32_t id, std::size_t index) {
        return cameras.emplace(id, index).second;
    }
    bool findCamera(std::uint32_t id, std::size_t& index) const {
        const auto found = cameras.find(id);
        if (found == cameras.end()) {
            return false;
        }
        index = found->second;
        return true;
    }
    bool addImage(std::uint32_t id) { return images.insert(id).second; }

  private:
    std::unordered_map<std::uint32_t, std::size_t> cameras;
    std::unordered_set<std::uint32_t> images;
};

// The rotation of a Hamilton quaternion (w, x, y, z), normalised first; false for a zero one.
bool rotationFromQuaternion(const std::array<double, 4>& quaternion, Mat3& rotation);
// The unit quaternion (w, x, y, z) of a rotation matrix, with w >= 0.
std::array<double, 4> quaternionFromRotation(const Mat3& rotation);

// False with a message naming file when two points share an id.
bool checkUniquePointIds(const CameraSet& set, const std::string& file, std::string& error);

}  // namespace camview::detail
