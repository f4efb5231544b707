// info: the cameras and each view's centre as text, or one JSON object with the cameras, the
// views' centres and directions, the point count, the warnings and the suggested up.
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cameras_cli/commands.h"

namespace camview::cameras_cli {

namespace {

using Json = nlohmann::ordered_json;

Json vectorJson(const Vec3& v) { return Json::array({v[0], v[1], v[2]}); }

Json camerasJson(const CameraData& data) {
    Json cameras = Json::array();
    for (const Intrinsics& camera : data.getCameras()) {
        cameras.push_back({{"id", camera.id},
                           {"model", cameraModelName(camera.model)},
                           {"width", camera.width},
                           {"height", camera.height},
                           {"fx", camera.fx},
                           {"fy", camera.fy},
                           {"cx", camera.cx},
                           {"cy", camera.cy},
                           {"distortion", camera.distortion}});
    }
    return cameras;
}

Json viewsJson(const CameraData& data) {
    Json views = Json::array();
    for (const View& view : data.getViews()) {
        views.push_back({{"name", view.name},
                         {"camera", data.cameraOf(view).id},
                         {"center", vectorJson(view.centre())},
                         {"forward", vectorJson(view.forward())},
                         {"up", vectorJson(view.up())},
                         {"image", view.image.empty() ? Json(nullptr) : Json(view.image)},
                         {"imageFound", view.imageFound},
                         {"time", view.time ? Json(*view.time) : Json(nullptr)}});
    }
    return views;
}

void printJson(const Input& input, const CameraData& data, const std::string& message,
               std::ostream& out) {
    const bool read = message.empty();
    Json object;
    object["file"] = input.path;
    object["format"] = read ? Json(cameraFormatName(data.getFormat())) : Json(nullptr);
    object["cameras"] = read ? camerasJson(data) : Json::array();
    object["views"] = read ? viewsJson(data) : Json::array();
    object["points"] = read ? data.getPoints().size() : 0;
    object["warnings"] = read ? Json(data.getWarnings()) : Json::array();
    object["up"] = read ? vectorJson(data.getSuggestedUp()) : Json(nullptr);
    object["error"] = read ? Json(nullptr) : Json(message);
    // Names from the files may hold bytes that are not UTF-8; they become U+FFFD.
    out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

std::string vectorText(const Vec3& v) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(4) << '(' << v[0] << ", " << v[1] << ", " << v[2]
         << ')';
    return text.str();
}

void printText(const Input& input, const CameraData& data, std::ostream& out) {
    out << "file: " << input.path << '\n'
        << "format: " << cameraFormatName(data.getFormat()) << '\n'
        << "cameras: " << data.getCameras().size() << '\n';
    for (const Intrinsics& camera : data.getCameras()) {
        out << "  camera " << camera.id << ": " << cameraModelName(camera.model) << ' '
            << camera.width << " x " << camera.height << ", fx " << camera.fx << ", fy "
            << camera.fy << ", cx " << camera.cx << ", cy " << camera.cy;
        if (!camera.distortion.empty()) {
            out << ", distortion";
            for (const double coefficient : camera.distortion) {
                out << ' ' << coefficient;
            }
        }
        out << '\n';
    }
    out << "views: " << data.getViews().size() << '\n';
    for (const View& view : data.getViews()) {
        out << "  " << view.name << ": camera " << data.cameraOf(view).id << ", centre "
            << vectorText(view.centre()) << '\n';
    }
    out << "points: " << data.getPoints().size() << '\n'
        << "up: " << vectorText(data.getSuggestedUp()) << '\n';
    for (const std::string& warning : data.getWarnings()) {
        out << "warning: " << warning << '\n';
    }
}

}  // namespace

int runInfo(const Input& input, bool json, const Output& output) {
    CameraData data;
    std::string message;
    const int status = readInput(input, data, message);
    if (json) {
        printJson(input, data, message, output.results);
    } else if (status == STATUS_OK) {
        printText(input, data, output.results);
    } else {
        output.messages << "camview-cameras: " << message << '\n';
    }
    return status;
}

}  // namespace camview::cameras_cli
