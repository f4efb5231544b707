// COLMAP's table of camera models: names, ids and parameter counts.
#include "camview/cameras/camera_models.h"

#include <array>

namespace camview {

namespace {

struct ModelEntry {
    std::string_view name;
    std::size_t parameters;
    bool oneFocalLength;
};

// Indexed by COLMAP's model id.
constexpr std::array<ModelEntry, 18> MODELS{{
    {"SIMPLE_PINHOLE", 3, true},
    {"PINHOLE", 4, false},
    {"SIMPLE_RADIAL", 4, true},
    {"RADIAL", 5, true},
    {"OPENCV", 8, false},
    {"OPENCV_FISHEYE", 8, false},
    {"FULL_OPENCV", 12, false},
    {"FOV", 5, false},
    {"SIMPLE_RADIAL_FISHEYE", 4, true},
    {"RADIAL_FISHEYE", 5, true},
    {"THIN_PRISM_FISHEYE", 12, false},
    {"RAD_TAN_THIN_PRISM_FISHEYE", 16, false},
    {"SIMPLE_DIVISION", 4, true},
    {"DIVISION", 5, false},
    {"SIMPLE_FISHEYE", 3, true},
    {"FISHEYE", 4, false},
    {"EUCM", 6, false},
    {"EQUIRECTANGULAR", 2, false},
}};

const ModelEntry& entryOf(CameraModel model) { return MODELS[static_cast<std::size_t>(model)]; }

}  // namespace

std::string_view cameraModelName(CameraModel model) { return entryOf(model).name; }

bool cameraModelFromName(std::string_view name, CameraModel& model) {
    for (std::size_t id = 0; id < MODELS.size(); ++id) {
        if (MODELS[id].name == name) {
            model = static_cast<CameraModel>(id);
            return true;
        }
    }
    return false;
}

bool cameraModelFromId(long long id, CameraModel& model) {
    if (id < 0 || id >= static_cast<long long>(MODELS.size())) {
        return false;
    }
    model = static_cast<CameraModel>(id);
    return true;
}

std::size_t cameraModelParameterCount(CameraModel model) { return entryOf(model).parameters; }

bool cameraModelHasOneFocalLength(CameraModel model) { return entryOf(model).oneFocalLength; }

bool cameraModelCanProject(CameraModel model) {
    switch (model) {
        case CameraModel::SIMPLE_PINHOLE:
        case CameraModel::PINHOLE:
        case CameraModel::SIMPLE_RADIAL:
        case CameraModel::RADIAL:
        case CameraModel::OPENCV:
        case CameraModel::FULL_OPENCV:
        case CameraModel::OPENCV_FISHEYE:
            return true;
        default:
            return false;
    }
}

}  // namespace camview
