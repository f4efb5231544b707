// COLMAP's text model written: cameras.txt, images.txt and points3D.txt with COLMAP's headers,
// every number the shortest decimal that reads back to it.
#include <filesystem>

#include "camview/cameras/camera_writers.h"
#include "camview/cameras/colmap_model.h"

namespace camview::detail {

namespace {

std::string camerasText(const CameraSet& set) {
    std::string text =
        "# Camera list with one line of data per camera:\n"
        "#   CAMERA_ID, MODEL, WIDTH, HEIGHT, PARAMS[]\n"
        "# Number of cameras: " +
        std::to_string(set.cameras.size()) + "\n";
    for (const Intrinsics& camera : set.cameras) {
        appendInteger(text, camera.id);
        text += ' ';
        text += cameraModelName(camera.model);
        text += ' ';
        appendInteger(text, camera.width);
        text += ' ';
        appendInteger(text, camera.height);
        for (const double parameter : colmapParameters(camera)) {
            text += ' ';
            appendNumber(text, parameter);
        }
        text += '\n';
    }
    return text;
}

std::string imagesText(const CameraSet& set) {
    std::size_t observations = 0;
    for (const Keypoint& keypoint : set.keypoints) {
        observations += keypoint.point != Keypoint::NO_POINT ? 1 : 0;
    }
    std::string text =
        "# Image list with two lines of data per image:\n"
        "#   IMAGE_ID, QW, QX, QY, QZ, TX, TY, TZ, CAMERA_ID, NAME\n"
        "#   POINTS2D[] as (X, Y, POINT3D_ID)\n"
        "# Number of images: " +
        std::to_string(set.views.size()) + ", mean observations per image: ";
    appendNumber(text, set.views.empty() ? 0.0
                                         : static_cast<double>(observations) /
                                               static_cast<double>(set.views.size()));
    text += '\n';
    for (const View& view : set.views) {
        appendInteger(text, view.id);
        for (const double component : quaternionFromRotation(view.rotation)) {
            text += ' ';
            appendNumber(text, component);
        }
        for (const double component : view.translation) {
            text += ' ';
            appendNumber(text, component);
        }
        text += ' ';
        appendInteger(text, set.cameras[view.camera].id);
        text += ' ';
        text += view.name;
        text += '\n';
        for (std::size_t k = 0; k < view.keypointCount; ++k) {
            const Keypoint& keypoint = set.keypoints[view.keypointOffset + k];
            if (k != 0) {
                text += ' ';
            }
            appendNumber(text, keypoint.x);
            text += ' ';
            appendNumber(text, keypoint.y);
            text += ' ';
            if (keypoint.point == Keypoint::NO_POINT) {
                text += "-1";
            } else {
                appendInteger(text, keypoint.point);
            }
        }
        text += '\n';
    }
    return text;
}

std::string pointsText(const CameraSet& set) {
    std::string text =
        "# 3D point list with one line of data per point:\n"
        "#   POINT3D_ID, X, Y, Z, R, G, B, ERROR, TRACK[] as (IMAGE_ID, POINT2D_IDX)\n"
        "# Number of points: " +
        std::to_string(set.points.size()) + ", mean track length: ";
    appendNumber(text, set.points.empty() ? 0.0
                                          : static_cast<double>(set.tracks.size()) /
                                                static_cast<double>(set.points.size()));
    text += '\n';
    for (const Point& point : set.points) {
        appendInteger(text, point.id);
        for (const double coordinate : point.position) {
            text += ' ';
            appendNumber(text, coordinate);
        }
        for (const std::uint8_t channel : point.colour) {
            text += ' ';
            appendInteger(text, channel);
        }
        text += ' ';
        appendNumber(text, point.error);
        for (std::size_t k = 0; k < point.trackLength; ++k) {
            const TrackElement& element = set.tracks[point.trackOffset + k];
            text += ' ';
            appendInteger(text, element.image);
            text += ' ';
            appendInteger(text, element.keypoint);
        }
        text += '\n';
    }
    return text;
}

}  // namespace

bool writeColmapText(const CameraSet& set, const std::string& folder, std::string& error) {
    if (!checkColmapSet(set, error) || !makeFolder(folder, error)) {
        return false;
    }
    const std::filesystem::path base(folder);
    return writeWholeFile((base / "cameras.txt").string(), camerasText(set), error) &&
           writeWholeFile((base / "images.txt").string(), imagesText(set), error) &&
           writeWholeFile((base / "points3D.txt").string(), pointsText(set), error);
}

}  // namespace camview::detail
