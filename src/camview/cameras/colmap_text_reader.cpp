// COLMAP's text model: cameras.txt, images.txt (two lines per image) and points3D.txt.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/colmap_model.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

bool isCommentOrBlank(std::string_view line) {
    const std::string_view first = trimmed(line);
    return first.empty() || first.front() == '#';
}

bool readCameraLine(FieldReader& line, CameraSet& set, ColmapIndex& index) {
    std::uint64_t id = 0;
    std::string_view modelName;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!line.readUnsigned("camera id", id, UINT32_MAX) || !line.readWord("model", modelName)) {
        return false;
    }
    CameraModel model = CameraModel::PINHOLE;
    if (!cameraModelFromName(modelName, model)) {
        return line.fail("model", modelName);
    }
    if (!line.readUnsigned("width", width, MAX_IMAGE_SIDE) ||
        !line.readUnsigned("height", height, MAX_IMAGE_SIDE)) {
        return false;
    }
    if (width == 0 || height == 0) {
        return line.fail(width == 0 ? "width" : "height", "0");
    }
    std::array<double, MAX_COLMAP_PARAMETERS> parameters{};
    std::size_t count = 0;
    const std::size_t expected = cameraModelParameterCount(model);
    for (; count < expected; ++count) {
        if (!line.readFinite("camera parameter", parameters[count])) {
            return false;
        }
    }
    std::string_view extra;
    if (line.fields.next(extra)) {
        return line.fail("camera parameters", std::string(modelName) + " takes " +
                                                  std::to_string(expected) +
                                                  ", more follow: " + std::string(extra));
    }
    Intrinsics intrinsics;
    intrinsics.id = static_cast<std::uint32_t>(id);
    intrinsicsFromColmap(model, static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height), parameters.data(), count, intrinsics);
    if (!index.addCamera(intrinsics.id, set.cameras.size())) {
        return line.fail("camera id", std::to_string(id) + " appears twice");
    }
    set.cameras.push_back(std::move(intrinsics));
    return true;
}

bool readCameras(const std::string& path, CameraSet& set, ColmapIndex& index, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (isCommentOrBlank(line)) {
            continue;
        }
        FieldReader fields(line, path, lines.number());
        if (!readCameraLine(fields, set, index)) {
            error = std::move(fields.message);
            return false;
        }
    }
    return true;
}

bool readImageLine(FieldReader& line, ColmapIndex& index, View& view) {
    std::uint64_t id = 0;
    std::array<double, 4> quaternion{};
    std::uint64_t cameraId = 0;
    if (!line.readUnsigned("image id", id, UINT32_MAX)) {
        return false;
    }
    for (double& component : quaternion) {
        if (!line.readFinite("quaternion", component)) {
            return false;
        }
    }
    for (double& component : view.translation) {
        if (!line.readFinite("translation", component)) {
            return false;
        }
    }
    if (!line.readUnsigned("camera id", cameraId, UINT32_MAX)) {
        return false;
    }
    const std::string_view name = line.fields.remainder();
    if (name.empty()) {
        line.message = missingField("image name", line.file, line.number);
        return false;
    }
    if (!rotationFromQuaternion(quaternion, view.rotation)) {
        return line.fail("quaternion", "all four components are 0");
    }
    view.id = static_cast<std::uint32_t>(id);
    if (!index.findCamera(static_cast<std::uint32_t>(cameraId), view.camera)) {
        return line.fail("camera id", std::to_string(cameraId) + " is not in cameras.txt");
    }
    if (!index.addImage(view.id)) {
        return line.fail("image id", std::to_string(id) + " appears twice");
    }
    view.name.assign(name);
    return true;
}

// The (x, y, point3D id) triples of an image's second line; an id of -1 sees no point.
bool readKeypointLine(FieldReader& line, CameraSet& set, View& view) {
    view.keypointOffset = set.keypoints.size();
    std::string_view field;
    while (line.fields.next(field)) {
        Keypoint keypoint;
        std::int64_t point = 0;
        if (!parseFinite(field, keypoint.x)) {
            return line.fail("2-D point x", field);
        }
        if (!line.readFinite("2-D point y", keypoint.y) ||
            !line.read("3-D point id", parseSigned, point)) {
            return false;
        }
        if (point < -1) {
            return line.fail("3-D point id", std::to_string(point));
        }
        keypoint.point = point == -1 ? Keypoint::NO_POINT : static_cast<std::uint64_t>(point);
        set.keypoints.push_back(keypoint);
    }
    view.keypointCount = set.keypoints.size() - view.keypointOffset;
    return true;
}

bool readImages(const std::string& path, CameraSet& set, ColmapIndex& index, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (isCommentOrBlank(line)) {
            continue;
        }
        View view;
        FieldReader imageLine(line, path, lines.number());
        if (!readImageLine(imageLine, index, view)) {
            error = std::move(imageLine.message);
            return false;
        }
        // The second line is always there in COLMAP's files, empty for an image without points;
        // at the end of the file it may be missing.
        if (lines.next(line)) {
            FieldReader keypointLine(line, path, lines.number());
            if (!readKeypointLine(keypointLine, set, view)) {
                error = std::move(keypointLine.message);
                return false;
            }
        } else {
            view.keypointOffset = set.keypoints.size();
        }
        set.views.push_back(std::move(view));
    }
    return true;
}

bool readPointLine(FieldReader& line, CameraSet& set) {
    Point point;
    if (!line.readUnsigned("point id", point.id, UINT64_MAX - 1)) {
        return false;
    }
    for (double& coordinate : point.position) {
        if (!line.readFinite("position", coordinate)) {
            return false;
        }
    }
    for (std::uint8_t& channel : point.colour) {
        std::uint64_t value = 0;
        if (!line.readUnsigned("colour", value, 255)) {
            return false;
        }
        channel = static_cast<std::uint8_t>(value);
    }
    if (!line.readFinite("error", point.error)) {
        return false;
    }
    point.trackOffset = set.tracks.size();
    std::string_view field;
    while (line.fields.next(field)) {
        std::uint64_t image = 0;
        std::uint64_t keypoint = 0;
        if (!parseUnsigned(field, image) || image > UINT32_MAX) {
            return line.fail("track image id", field);
        }
        if (!line.readUnsigned("track 2-D point index", keypoint, UINT32_MAX)) {
            return false;
        }
        set.tracks.push_back(
            {static_cast<std::uint32_t>(image), static_cast<std::uint32_t>(keypoint)});
    }
    point.trackLength = set.tracks.size() - point.trackOffset;
    set.points.push_back(point);
    return true;
}

bool readPoints(const std::string& path, CameraSet& set, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (isCommentOrBlank(line)) {
            continue;
        }
        FieldReader fields(line, path, lines.number());
        if (!readPointLine(fields, set)) {
            error = std::move(fields.message);
            return false;
        }
    }
    return true;
}

}  // namespace

bool readColmapText(const std::string& folder, CameraSet& set, std::string& error) {
    const std::filesystem::path base(folder);
    ColmapIndex index;
    if (!readCameras((base / "cameras.txt").string(), set, index, error) ||
        !readImages((base / "images.txt").string(), set, index, error)) {
        return false;
    }
    // A model may come without its points: the cameras and poses stand without them.
    const std::string points = (base / "points3D.txt").string();
    std::error_code missing;
    if (!std::filesystem::exists(points, missing)) {
        return true;
    }
    return readPoints(points, set, error) && checkUniquePointIds(set, points, error);
}

}  // namespace camview::detail
