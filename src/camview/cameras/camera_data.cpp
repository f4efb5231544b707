// CameraData's read: the format recognised or given, the reader of that format run into a fresh
// set, and the set kept only when the read succeeds.
#include "camview/cameras/camera_data.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/camera_writers.h"

namespace camview {

namespace {

namespace fs = std::filesystem;

bool hasFiles(const fs::path& folder, const char* first, const char* second) {
    std::error_code error;
    return fs::is_regular_file(folder / first, error) &&
           fs::is_regular_file(folder / second, error);
}

// The folder of a COLMAP model given by one of its files, or the path itself.
std::string colmapFolder(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        return path;
    }
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Runs the reader of the format into an empty set.
bool readFormat(const std::string& path, CameraFormat format, const ReadOptions& options,
                CameraSet& read, std::string& message) {
    bool done = false;
    switch (format) {
        case CameraFormat::COLMAP_TEXT:
        case CameraFormat::COLMAP_BINARY: {
            const std::string folder = colmapFolder(path);
            done = format == CameraFormat::COLMAP_TEXT
                       ? detail::readColmapText(folder, read, message)
                       : detail::readColmapBinary(folder, read, message);
            if (done) {
                detail::locateColmapImages(folder, options.imageFolder, read);
            }
            break;
        }
        case CameraFormat::NERF:
            done = detail::readNerf(path, read, message);
            break;
        case CameraFormat::BUNDLER:
            done = detail::readBundler(path, read, message);
            break;
        case CameraFormat::OPENCV:
            done = detail::readOpenCv(path, read, message);
            break;
        case CameraFormat::TUM:
        case CameraFormat::KITTI:
            done = detail::readTrajectory(path, format == CameraFormat::TUM,
                                          options.trajectoryCamera, read, message);
            break;
        case CameraFormat::UNKNOWN:
            message = "cannot tell the camera data format of " + path;
            break;
    }
    return done;
}

// Runs the writer of the format.
bool writeFormat(const CameraSet& set, const std::string& path, CameraFormat format,
                 std::string& message) {
    switch (format) {
        case CameraFormat::COLMAP_TEXT:
            return detail::writeColmapText(set, path, message);
        case CameraFormat::COLMAP_BINARY:
            return detail::writeColmapBinary(set, path, message);
        case CameraFormat::NERF:
            return detail::writeNerf(set, path, message);
        default:
            message = "cannot write " + path + ": camera data is written as colmap-text, " +
                      "colmap-binary or nerf, not " + std::string(cameraFormatName(format));
            return false;
    }
}

}  // namespace

std::string_view cameraFormatName(CameraFormat format) {
    switch (format) {
        case CameraFormat::COLMAP_TEXT:
            return "colmap-text";
        case CameraFormat::COLMAP_BINARY:
            return "colmap-binary";
        case CameraFormat::NERF:
            return "nerf";
        case CameraFormat::BUNDLER:
            return "bundler";
        case CameraFormat::OPENCV:
            return "opencv";
        case CameraFormat::TUM:
            return "tum";
        case CameraFormat::KITTI:
            return "kitti";
        case CameraFormat::UNKNOWN:
            break;
    }
    return "unknown";
}

CameraFormat recognizeCameraFormat(const std::string& path) {
    std::error_code error;
    const fs::path location(path);
    if (fs::is_directory(location, error)) {
        if (hasFiles(location, "cameras.txt", "images.txt")) {
            return CameraFormat::COLMAP_TEXT;
        }
        if (hasFiles(location, "cameras.bin", "images.bin")) {
            return CameraFormat::COLMAP_BINARY;
        }
        return CameraFormat::UNKNOWN;
    }
    const fs::path name = location.filename();
    const fs::path folder = location.parent_path().empty() ? fs::path(".") : location.parent_path();
    if ((name == "cameras.txt" || name == "images.txt" || name == "points3D.txt") &&
        hasFiles(folder, "cameras.txt", "images.txt")) {
        return CameraFormat::COLMAP_TEXT;
    }
    if ((name == "cameras.bin" || name == "images.bin" || name == "points3D.bin") &&
        hasFiles(folder, "cameras.bin", "images.bin")) {
        return CameraFormat::COLMAP_BINARY;
    }
    return detail::recognizeFileContent(path);
}

Intrinsics ReadOptions::defaultTrajectoryCamera() {
    Intrinsics camera;
    camera.id = 1;
    camera.model = CameraModel::PINHOLE;
    camera.width = 640;
    camera.height = 480;
    // 90 degrees across: half the width at a distance of one focal length.
    camera.fx = camera.fy = 320;
    camera.cx = 320;
    camera.cy = 240;
    return camera;
}

bool CameraData::read(const std::string& path, const ReadOptions& options) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        errorMessage = "cannot read " + path + ": " + std::strerror(ENOENT);
        return false;
    }
    const CameraFormat format =
        options.format == CameraFormat::UNKNOWN ? recognizeCameraFormat(path) : options.format;
    CameraSet read;
    std::string message;
    bool done = false;
    // The readers allocate what the file justifies, which may still be more than there is.
    try {
        done = readFormat(path, format, options, read, message);
    } catch (const std::bad_alloc&) {
        message = "out of memory reading " + path;
    }
    if (!done) {
        errorMessage = std::move(message);
        return false;
    }
    read.format = format;
    read.source = path;
    detail::finishCameraSet(read);
    set = std::move(read);
    errorMessage.clear();
    return true;
}

bool CameraData::write(const std::string& path, CameraFormat format) {
    std::string message;
    bool done = false;
    // The writers build each file's bytes in memory first.
    try {
        done = detail::checkSetIndices(set, message) && writeFormat(set, path, format, message);
    } catch (const std::bad_alloc&) {
        message = "out of memory writing " + path;
    }
    errorMessage = done ? std::string() : std::move(message);
    return done;
}

}  // namespace camview
