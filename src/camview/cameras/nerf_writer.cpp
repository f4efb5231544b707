// transforms.json written as nerfstudio reads it: the intrinsics at the top level when every view
// shares one camera, else in each frame; camera-to-world matrices in OpenGL axes; image paths
// relative to the file's folder.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "camview/cameras/camera_writers.h"
#include "camview/cameras/pose_conversion.h"

namespace camview::detail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The coefficients of the models that transforms.json can hold, under its names.
bool addDistortion(const Intrinsics& camera, Json& object, std::string& error) {
    const std::vector<double>& d = camera.distortion;
    const char* const opencvNames[] = {"k1", "k2", "p1", "p2", "k3"};
    const char* const fisheyeNames[] = {"k1", "k2", "k3", "k4"};
    switch (camera.model) {
        case CameraModel::SIMPLE_PINHOLE:
        case CameraModel::PINHOLE:
            return true;
        case CameraModel::SIMPLE_RADIAL:
        case CameraModel::RADIAL:
            for (std::size_t k = 0; k < d.size(); ++k) {
                object[opencvNames[k]] = d[k];
            }
            return true;
        case CameraModel::OPENCV:
            for (std::size_t k = 0; k < 4; ++k) {
                object[opencvNames[k]] = d[k];
            }
            return true;
        case CameraModel::OPENCV_FISHEYE:
            for (std::size_t k = 0; k < 4; ++k) {
                object[fisheyeNames[k]] = d[k];
            }
            return true;
        case CameraModel::FULL_OPENCV:
            // k4 to k6, the denominator of the radial factor, have no name in transforms.json.
            if (d[5] == 0 && d[6] == 0 && d[7] == 0) {
                for (std::size_t k = 0; k < 5; ++k) {
                    object[opencvNames[k]] = d[k];
                }
                return true;
            }
            break;
        default:
            break;
    }
    error = "cannot write camera " + std::to_string(camera.id) + " to transforms.json: its " +
            std::string(cameraModelName(camera.model)) + " distortion has no form there";
    return false;
}

bool addIntrinsics(const Intrinsics& camera, Json& object, std::string& error) {
    if (camera.width == 0 || camera.height == 0) {
        error = "cannot write camera " + std::to_string(camera.id) +
                " to transforms.json: its image size is unknown";
        return false;
    }
    if (!camera.distortionFitsModel()) {
        error = "cannot write camera " + std::to_string(camera.id) +
                " to transforms.json: its distortion does not fit its model";
        return false;
    }
    object["camera_model"] = cameraModelName(camera.model);
    object["fl_x"] = camera.fx;
    object["fl_y"] = camera.fy;
    object["cx"] = camera.cornerCx();
    object["cy"] = camera.cornerCy();
    object["w"] = camera.width;
    object["h"] = camera.height;
    return addDistortion(camera, object, error);
}

// The image's path from the JSON's folder; the view's name when it has no image path.
std::string relativeImagePath(const View& view, const fs::path& folder) {
    if (view.image.empty()) {
        return view.name;
    }
    std::error_code error;
    const fs::path image = fs::absolute(view.image, error);
    const fs::path base = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
    return image.lexically_normal().lexically_relative(base.lexically_normal()).generic_string();
}

Json transformMatrix(const View& view) {
    const Mat3 r = cameraToWorldOpenGl(view);
    const Vec3 c = view.centre();
    return Json::array({Json::array({r[0], r[1], r[2], c[0]}),
                        Json::array({r[3], r[4], r[5], c[1]}),
                        Json::array({r[6], r[7], r[8], c[2]}), Json::array({0.0, 0.0, 0.0, 1.0})});
}

}  // namespace

bool writeNerf(const CameraSet& set, const std::string& path, std::string& error) {
    Json document = Json::object();
    const bool shared = set.cameras.size() == 1;
    if (shared && !addIntrinsics(set.cameras[0], document, error)) {
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    Json frames = Json::array();
    for (const View& view : set.views) {
        Json frame = Json::object();
        frame["file_path"] = relativeImagePath(view, folder);
        if (!shared && !addIntrinsics(set.cameras[view.camera], frame, error)) {
            return false;
        }
        frame["transform_matrix"] = transformMatrix(view);
        frames.push_back(std::move(frame));
    }
    document["frames"] = std::move(frames);
    if (!folder.empty() && !makeFolder(folder.string(), error)) {
        return false;
    }
    // Names that are not UTF-8 become U+FFFD rather than failing the write.
    return writeWholeFile(path, document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n",
                          error);
}

}  // namespace camview::detail
