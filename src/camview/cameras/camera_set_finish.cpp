// The steps after every reader: finding the images, the warnings of what cannot be shown as
// read, and the suggested world up.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "camview/cameras/camera_readers.h"

namespace camview::detail {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> colmapImageFolders(const std::string& modelFolder,
                                         const std::string& imageFolder) {
    if (!imageFolder.empty()) {
        return {fs::path(imageFolder)};
    }
    const fs::path model = fs::path(modelFolder).lexically_normal();
    const fs::path parent = (model / "..").lexically_normal();
    const fs::path grandparent = (model / ".." / "..").lexically_normal();
    return {model, model / "images", parent / "images", grandparent / "images"};
}

}  // namespace

void warnOfMissingImages(const std::string& places, CameraSet& set) {
    std::size_t missing = 0;
    for (const View& view : set.views) {
        missing += view.imageFound ? 0 : 1;
    }
    if (missing == 0) {
        return;
    }
    if (missing == set.views.size()) {
        set.warnings.push_back("none of the " + std::to_string(missing) + " images was found in " +
                               places);
        return;
    }
    for (const View& view : set.views) {
        if (!view.imageFound) {
            set.warnings.push_back("image " + view.name + " not found");
        }
    }
}

void locateColmapImages(const std::string& modelFolder, const std::string& imageFolder,
                        CameraSet& set) {
    const std::vector<fs::path> folders = colmapImageFolders(modelFolder, imageFolder);
    for (View& view : set.views) {
        view.imageFound = false;
        for (const fs::path& folder : folders) {
            const fs::path candidate = folder / view.name;
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                view.image = candidate.string();
                view.imageFound = true;
                break;
            }
        }
        if (!view.imageFound) {
            view.image = (folders.front() / view.name).string();
        }
    }
    std::string places;
    for (const fs::path& folder : folders) {
        places += (places.empty() ? "" : ", ") + folder.string();
    }
    warnOfMissingImages(places, set);
}

void finishCameraSet(CameraSet& set) {
    for (const Intrinsics& camera : set.cameras) {
        if (!cameraModelCanProject(camera.model)) {
            set.warnings.push_back("camera " + std::to_string(camera.id) + ": the " +
                                   std::string(cameraModelName(camera.model)) +
                                   " model is kept but cannot be projected");
        }
    }
    Vec3 sum{0, 0, 0};
    for (const View& view : set.views) {
        const Vec3 up = view.up();
        for (int axis = 0; axis < 3; ++axis) {
            sum[axis] += up[axis];
        }
    }
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    if (length > 0 && std::isfinite(length)) {
        set.up = {sum[0] / length, sum[1] / length, sum[2] / length};
    }
}

}  // namespace camview::detail
