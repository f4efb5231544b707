// NeRF datasets' transforms.json as instant-ngp and nerfstudio write it: intrinsics at the top
// level or per frame, and each frame's camera-to-world matrix in OpenGL axes.
#include <cmath>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/image_size.h"
#include "camview/cameras/pose_conversion.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// How far a transform_matrix's rotation may be from orthonormal: the files store it in float.
constexpr double ROTATION_TOLERANCE = 1e-4;

// A value as JSON for a message: at most 40 bytes, bytes that are not UTF-8 as U+FFFD.
std::string shortText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 40);
}

// Where a field sits, for the messages: the file and "frames[3]" or the top level.
struct Place {
    const std::string& file;
    std::string entry;  // empty at the top level

    std::string bad(std::string_view field, std::string_view why) const {
        std::string message = "Bad ";
        message.append(field).append(" in ").append(file);
        if (!entry.empty()) {
            message.append(" ").append(entry);
        }
        return message.append(": ").append(why);
    }
};

// The intrinsics' fields of one object (the top level or a frame), each absent or a number.
struct IntrinsicFields {
    std::optional<double> w, h, flX, flY, xFov, angleX, angleY, cx, cy, k1, k2, k3, k4, p1, p2;
    std::optional<std::string> model;
};

bool readNumber(const Json& object, const char* key, std::optional<double>& value,
                const Place& place, std::string& error) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return true;
    }
    if (!found->is_number() || !std::isfinite(found->get<double>())) {
        error = place.bad(key, "not a finite number: " + shortText(*found));
        return false;
    }
    value = found->get<double>();
    return true;
}

// Each field present in object replaces the one in fields.
bool readIntrinsicFields(const Json& object, IntrinsicFields& fields, const Place& place,
                         std::string& error) {
    const std::pair<const char*, std::optional<double>*> numbers[] = {
        {"w", &fields.w},
        {"h", &fields.h},
        {"fl_x", &fields.flX},
        {"fl_y", &fields.flY},
        {"x_fov", &fields.xFov},
        {"camera_angle_x", &fields.angleX},
        {"camera_angle_y", &fields.angleY},
        {"cx", &fields.cx},
        {"cy", &fields.cy},
        {"k1", &fields.k1},
        {"k2", &fields.k2},
        {"k3", &fields.k3},
        {"k4", &fields.k4},
        {"p1", &fields.p1},
        {"p2", &fields.p2}};
    for (const auto& [key, value] : numbers) {
        if (!readNumber(object, key, *value, place, error)) {
            return false;
        }
    }
    const auto model = object.find("camera_model");
    if (model != object.end()) {
        if (!model->is_string()) {
            error = place.bad("camera_model", "not a string");
            return false;
        }
        fields.model = model->get<std::string>();
    }
    return true;
}

bool readSide(const std::optional<double>& field, const char* key, std::uint32_t fromImage,
              std::uint32_t& side, const Place& place, std::string& error) {
    if (!field) {
        if (fromImage == 0) {
            error = place.bad(key, "missing, and the image's size is unknown");
            return false;
        }
        side = fromImage;
        return true;
    }
    if (!isImageSide(*field, side)) {
        error = place.bad(
            key, "not a whole number of pixels from 1 to " + std::to_string(MAX_IMAGE_SIDE));
        return false;
    }
    return true;
}

// fl_x from x_fov (degrees) first, then fl_x, then camera_angle_x (radians), as instant-ngp
// takes them; fl_y from camera_angle_y or fl_y, else fl_x.
bool readFocalLengths(const IntrinsicFields& fields, Intrinsics& camera, const Place& place,
                      std::string& error) {
    const double halfWidth = 0.5 * camera.width;
    const double halfHeight = 0.5 * camera.height;
    const double degrees = 3.14159265358979323846 / 180;
    if (fields.xFov) {
        camera.fx = halfWidth / std::tan(0.5 * *fields.xFov * degrees);
    } else if (fields.flX) {
        camera.fx = *fields.flX;
    } else if (fields.angleX) {
        camera.fx = halfWidth / std::tan(0.5 * *fields.angleX);
    } else {
        error = place.bad("fl_x", "missing, and neither x_fov nor camera_angle_x is given");
        return false;
    }
    if (fields.flY) {
        camera.fy = *fields.flY;
    } else if (fields.angleY) {
        camera.fy = halfHeight / std::tan(0.5 * *fields.angleY);
    } else {
        camera.fy = camera.fx;
    }
    if (!(camera.fx > 0 && std::isfinite(camera.fx))) {
        error = place.bad("fl_x", "the focal length is not positive");
        return false;
    }
    if (!(camera.fy > 0 && std::isfinite(camera.fy))) {
        error = place.bad("fl_y", "the focal length is not positive");
        return false;
    }
    return true;
}

// The COLMAP model named by camera_model, or the one the coefficients need without it.
bool chooseModel(const IntrinsicFields& fields, Intrinsics& camera, const Place& place,
                 std::string& error) {
    const double k1 = fields.k1.value_or(0);
    const double k2 = fields.k2.value_or(0);
    const double k3 = fields.k3.value_or(0);
    const double k4 = fields.k4.value_or(0);
    const double p1 = fields.p1.value_or(0);
    const double p2 = fields.p2.value_or(0);
    CameraModel model = CameraModel::PINHOLE;
    if (fields.model) {
        if (!cameraModelFromName(*fields.model, model) || !cameraModelCanProject(model)) {
            error = place.bad("camera_model", *fields.model);
            return false;
        }
    } else if (k3 != 0 || k4 != 0) {
        model = CameraModel::FULL_OPENCV;
    } else if (k1 != 0 || k2 != 0 || p1 != 0 || p2 != 0) {
        model = CameraModel::OPENCV;
    }
    // A model with one focal length for two different ones becomes its two-focal form.
    if (cameraModelHasOneFocalLength(model) && camera.fx != camera.fy) {
        model = model == CameraModel::SIMPLE_PINHOLE ? CameraModel::PINHOLE : CameraModel::OPENCV;
    }
    camera.model = model;
    switch (model) {
        case CameraModel::SIMPLE_RADIAL:
            camera.distortion = {k1};
            break;
        case CameraModel::RADIAL:
            camera.distortion = {k1, k2};
            break;
        case CameraModel::OPENCV:
            camera.distortion = {k1, k2, p1, p2};
            break;
        case CameraModel::OPENCV_FISHEYE:
            camera.distortion = {k1, k2, k3, k4};
            break;
        case CameraModel::FULL_OPENCV:
            camera.distortion = {k1, k2, p1, p2, k3, k4, 0, 0};
            break;
        default:
            camera.distortion.clear();
            break;
    }
    return true;
}

bool makeIntrinsics(const IntrinsicFields& fields, const std::string& image, Intrinsics& camera,
                    const Place& place, std::string& error) {
    std::uint32_t imageWidth = 0;
    std::uint32_t imageHeight = 0;
    if ((!fields.w || !fields.h) && !readImageSize(image, imageWidth, imageHeight)) {
        imageWidth = imageHeight = 0;
    }
    if (!readSide(fields.w, "w", imageWidth, camera.width, place, error) ||
        !readSide(fields.h, "h", imageHeight, camera.height, place, error) ||
        !readFocalLengths(fields, camera, place, error)) {
        return false;
    }
    camera.cx = fields.cx.value_or(0.5 * camera.width);
    camera.cy = fields.cy.value_or(0.5 * camera.height);
    camera.pixelOrigin = PixelOrigin::CORNER;
    return chooseModel(fields, camera, place, error);
}

bool sameIntrinsics(const Intrinsics& a, const Intrinsics& b) {
    return a.model == b.model && a.width == b.width && a.height == b.height && a.fx == b.fx &&
           a.fy == b.fy && a.cx == b.cx && a.cy == b.cy && a.distortion == b.distortion;
}

// The frame's camera among those met so far, or a new one.
std::size_t cameraIndex(Intrinsics camera, CameraSet& set) {
    for (std::size_t k = 0; k < set.cameras.size(); ++k) {
        if (sameIntrinsics(set.cameras[k], camera)) {
            return k;
        }
    }
    camera.id = static_cast<std::uint32_t>(set.cameras.size() + 1);
    set.cameras.push_back(std::move(camera));
    return set.cameras.size() - 1;
}

// A 4x4 (or 3x4) camera-to-world matrix, rows as written.
bool readTransform(const Json& frame, View& view, const Place& place, std::string& error) {
    const auto matrix = frame.find("transform_matrix");
    if (matrix == frame.end()) {
        error = place.bad("transform_matrix", "missing");
        return false;
    }
    double m[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    const bool shaped = matrix->is_array() && (matrix->size() == 4 || matrix->size() == 3);
    for (std::size_t r = 0; shaped && r < matrix->size(); ++r) {
        const Json& row = (*matrix)[r];
        if (!row.is_array() || row.size() != 4) {
            error = place.bad("transform_matrix", "row " + std::to_string(r) + " is not 4 numbers");
            return false;
        }
        for (std::size_t c = 0; c < 4; ++c) {
            if (!row[c].is_number() || !std::isfinite(row[c].get<double>())) {
                error = place.bad("transform_matrix", "not a finite number: " + shortText(row[c]));
                return false;
            }
            m[r][c] = row[c].get<double>();
        }
    }
    if (!shaped) {
        error = place.bad("transform_matrix", "not 4 rows of 4 numbers");
        return false;
    }
    if (m[3][0] != 0 || m[3][1] != 0 || m[3][2] != 0 || m[3][3] != 1) {
        error = place.bad("transform_matrix", "the last row is not 0 0 0 1");
        return false;
    }
    const Mat3 rotation{m[0][0], m[0][1], m[0][2], m[1][0], m[1][1],
                        m[1][2], m[2][0], m[2][1], m[2][2]};
    if (!isRotation(rotation, ROTATION_TOLERANCE)) {
        error = place.bad("transform_matrix", "its 3x3 part is not a rotation");
        return false;
    }
    setCameraToWorld(rotation, {m[0][3], m[1][3], m[2][3]}, true, view);
    return true;
}

// The image beside the JSON; a path without an extension is tried with the usual ones.
void locateImage(const fs::path& folder, const std::string& filePath, View& view) {
    const fs::path image = folder / filePath;
    view.image = image.string();
    std::error_code error;
    view.imageFound = fs::is_regular_file(image, error);
    if (view.imageFound || image.has_extension()) {
        return;
    }
    for (const char* extension : {".png", ".jpg", ".jpeg", ".PNG", ".JPG", ".JPEG"}) {
        const std::string candidate = image.string() + extension;
        if (fs::is_regular_file(candidate, error)) {
            view.image = candidate;
            view.imageFound = true;
            return;
        }
    }
}

bool readFrame(const Json& frame, const IntrinsicFields& shared, const fs::path& folder,
               const Place& place, CameraSet& set, std::string& error) {
    if (!frame.is_object()) {
        error = place.bad("frame", "not an object");
        return false;
    }
    View view;
    view.id = static_cast<std::uint32_t>(set.views.size() + 1);
    const auto filePath = frame.find("file_path");
    if (filePath == frame.end() || !filePath->is_string() ||
        filePath->get_ref<const std::string&>().empty()) {
        error = place.bad("file_path", "missing or not a path");
        return false;
    }
    view.name = filePath->get<std::string>();
    locateImage(folder, view.name, view);
    IntrinsicFields fields = shared;
    Intrinsics camera;
    if (!readIntrinsicFields(frame, fields, place, error) ||
        !makeIntrinsics(fields, view.image, camera, place, error) ||
        !readTransform(frame, view, place, error)) {
        return false;
    }
    view.camera = cameraIndex(std::move(camera), set);
    set.views.push_back(std::move(view));
    return true;
}

}  // namespace

bool readNerf(const std::string& path, CameraSet& set, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "Bad JSON in " + path + ": it does not parse";
        return false;
    }
    const Place top{path, ""};
    const auto frames = document.is_object() ? document.find("frames") : document.end();
    if (!document.is_object() || frames == document.end() || !frames->is_array()) {
        error = top.bad("frames", "missing or not an array");
        return false;
    }
    IntrinsicFields shared;
    if (!readIntrinsicFields(document, shared, top, error)) {
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    set.views.reserve(frames->size());
    for (std::size_t k = 0; k < frames->size(); ++k) {
        const Place place{path, "frames[" + std::to_string(k) + "]"};
        if (!readFrame((*frames)[k], shared, folder, place, set, error)) {
            return false;
        }
    }
    warnOfMissingImages(folder.empty() ? std::string(".") : folder.string(), set);
    return true;
}

}  // namespace camview::detail
