// COLMAP's binary model written: cameras.bin, images.bin and points3D.bin, little-endian.
#include <cstring>
#include <filesystem>

#include "camview/cameras/camera_writers.h"
#include "camview/cameras/colmap_model.h"

namespace camview::detail {

namespace {

// Appends values in little-endian order whatever the machine's own.
class BinaryText {
  public:
    template <typename Value>
    void add(Value value) {
        std::uint64_t bits = 0;
        if constexpr (sizeof value == 8) {
            std::memcpy(&bits, &value, sizeof value);
        } else {
            bits = static_cast<std::uint64_t>(value);
        }
        for (std::size_t k = 0; k < sizeof value; ++k) {
            text += static_cast<char>((bits >> (8 * k)) & 0xFF);
        }
    }
    void addName(const std::string& name) {
        text += name;
        text += '\0';
    }

    std::string text;
};

std::string camerasBinary(const CameraSet& set) {
    BinaryText out;
    out.add(std::uint64_t{set.cameras.size()});
    for (const Intrinsics& camera : set.cameras) {
        out.add(camera.id);
        out.add(static_cast<std::int32_t>(camera.model));
        out.add(std::uint64_t{camera.width});
        out.add(std::uint64_t{camera.height});
        for (const double parameter : colmapParameters(camera)) {
            out.add(parameter);
        }
    }
    return std::move(out.text);
}

std::string imagesBinary(const CameraSet& set) {
    BinaryText out;
    out.add(std::uint64_t{set.views.size()});
    for (const View& view : set.views) {
        out.add(view.id);
        for (const double component : quaternionFromRotation(view.rotation)) {
            out.add(component);
        }
        for (const double component : view.translation) {
            out.add(component);
        }
        out.add(set.cameras[view.camera].id);
        out.addName(view.name);
        out.add(std::uint64_t{view.keypointCount});
        for (std::size_t k = 0; k < view.keypointCount; ++k) {
            const Keypoint& keypoint = set.keypoints[view.keypointOffset + k];
            out.add(keypoint.x);
            out.add(keypoint.y);
            out.add(keypoint.point);
        }
    }
    return std::move(out.text);
}

std::string pointsBinary(const CameraSet& set) {
    BinaryText out;
    out.add(std::uint64_t{set.points.size()});
    for (const Point& point : set.points) {
        out.add(point.id);
        for (const double coordinate : point.position) {
            out.add(coordinate);
        }
        for (const std::uint8_t channel : point.colour) {
            out.add(channel);
        }
        out.add(point.error);
        out.add(std::uint64_t{point.trackLength});
        for (std::size_t k = 0; k < point.trackLength; ++k) {
            const TrackElement& element = set.tracks[point.trackOffset + k];
            out.add(element.image);
            out.add(element.keypoint);
        }
    }
    return std::move(out.text);
}

}  // namespace

bool writeColmapBinary(const CameraSet& set, const std::string& folder, std::string& error) {
    if (!checkColmapSet(set, error) || !makeFolder(folder, error)) {
        return false;
    }
    const std::filesystem::path base(folder);
    return writeWholeFile((base / "cameras.bin").string(), camerasBinary(set), error) &&
           writeWholeFile((base / "images.bin").string(), imagesBinary(set), error) &&
           writeWholeFile((base / "points3D.bin").string(), pointsBinary(set), error);
}

}  // namespace camview::detail
