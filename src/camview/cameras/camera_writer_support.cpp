// What the camera writers share: the checks of a set for COLMAP, folders, files written through
// the safe file writer, and numbers that read back exactly.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "camview/cameras/camera_writers.h"
#include "camview/model/safe_file_writer.h"

namespace camview::detail {

namespace {

std::string cameraLabel(const Intrinsics& camera) { return "camera " + std::to_string(camera.id); }

// A name that both COLMAP files give back as it is: the text one ends it at the line's end and
// trims its spaces, the binary one ends it at a NUL byte.
bool isColmapName(const std::string& name) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    return !name.empty() && name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos &&
           !isSpace(name.front()) && !isSpace(name.back());
}

}  // namespace

bool checkSetIndices(const CameraSet& set, std::string& error) {
    for (const View& view : set.views) {
        if (view.camera >= set.cameras.size() ||
            view.keypointCount >
                set.keypoints.size() - std::min(view.keypointOffset, set.keypoints.size())) {
            error = "cannot write view " + std::to_string(view.id) +
                    ": its camera or its 2-D points lie outside the data";
            return false;
        }
    }
    for (const Point& point : set.points) {
        if (point.trackOffset > set.tracks.size() ||
            point.trackLength > set.tracks.size() - point.trackOffset) {
            error = "cannot write point " + std::to_string(point.id) +
                    ": its track lies outside the data";
            return false;
        }
    }
    return true;
}

bool checkColmapSet(const CameraSet& set, std::string& error) {
    std::unordered_set<std::uint32_t> ids;
    for (const Intrinsics& camera : set.cameras) {
        if (camera.width == 0 || camera.height == 0) {
            error =
                "cannot write " + cameraLabel(camera) + " for COLMAP: its image size is unknown";
            return false;
        }
        const std::size_t expected = colmapParameters(camera).size();
        if (expected != cameraModelParameterCount(camera.model)) {
            error = "cannot write " + cameraLabel(camera) + " for COLMAP: the " +
                    std::string(cameraModelName(camera.model)) + " model takes " +
                    std::to_string(cameraModelParameterCount(camera.model)) + " parameters, not " +
                    std::to_string(expected);
            return false;
        }
        if (!ids.insert(camera.id).second) {
            error = "cannot write for COLMAP: two cameras have the id " + std::to_string(camera.id);
            return false;
        }
    }
    ids.clear();
    for (const View& view : set.views) {
        if (!isColmapName(view.name)) {
            error = "cannot write image " + std::to_string(view.id) +
                    " for COLMAP: its name is empty, holds a line break or a NUL byte, or starts "
                    "or ends with a space";
            return false;
        }
        if (!ids.insert(view.id).second) {
            error = "cannot write for COLMAP: two images have the id " + std::to_string(view.id);
            return false;
        }
    }
    return true;
}

bool makeFolder(const std::string& folder, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot make the folder " + folder + ": " + failure.message();
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::string& content, std::string& error) {
    SafeFileWriter file(path);
    if (!file.open()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    file.write(content);
    if (!file.commit()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void appendNumber(std::string& text, double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

void appendInteger(std::string& text, std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

}  // namespace camview::detail
