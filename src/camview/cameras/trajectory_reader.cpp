// Trajectories: TUM's "timestamp tx ty tz qx qy qz qw" and KITTI's 12 numbers of a row-major
// 3x4 [R | t] per line, both camera to world with the camera's axes as an optical frame (x right,
// y down, z forward). They carry no intrinsics: every pose uses the caller's camera.
#include <array>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/colmap_model.h"
#include "camview/cameras/pose_conversion.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

// KITTI's poses are printed with six or so digits.
constexpr double ROTATION_TOLERANCE = 1e-4;

bool readTumLine(FieldReader& line, View& view) {
    double time = 0;
    Vec3 centre{};
    std::array<double, 4> xyzw{};
    if (!line.readFinite("timestamp", time)) {
        return false;
    }
    for (double& coordinate : centre) {
        if (!line.readFinite("position", coordinate)) {
            return false;
        }
    }
    for (double& component : xyzw) {
        if (!line.readFinite("quaternion", component)) {
            return false;
        }
    }
    Mat3 rotation{};
    // TUM writes the scalar last.
    if (!rotationFromQuaternion({xyzw[3], xyzw[0], xyzw[1], xyzw[2]}, rotation)) {
        return line.fail("quaternion", "all four components are 0");
    }
    setCameraToWorld(rotation, centre, false, view);
    view.time = time;
    return true;
}

bool readKittiLine(FieldReader& line, View& view) {
    double m[12];
    for (double& value : m) {
        if (!line.readFinite("pose matrix", value)) {
            return false;
        }
    }
    const Mat3 rotation{m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    if (!isRotation(rotation, ROTATION_TOLERANCE)) {
        return line.fail("pose matrix", "its 3x3 part is not a rotation");
    }
    setCameraToWorld(rotation, {m[3], m[7], m[11]}, false, view);
    return true;
}

}  // namespace

bool readTrajectory(const std::string& path, bool tum, const Intrinsics& camera, CameraSet& set,
                    std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    set.cameras.push_back(camera);
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const std::string_view first = trimmed(line);
        if (first.empty() || first.front() == '#') {
            continue;
        }
        FieldReader fields(line, path, lines.number());
        View view;
        if (!(tum ? readTumLine(fields, view) : readKittiLine(fields, view))) {
            error = std::move(fields.message);
            return false;
        }
        std::string_view extra;
        if (fields.fields.next(extra)) {
            error = badField("line", path, lines.number(),
                             std::string(tum ? "more than 8 numbers: " : "more than 12 numbers: ") +
                                 std::string(extra));
            return false;
        }
        view.id = static_cast<std::uint32_t>(set.views.size() + 1);
        view.name = std::to_string(view.id);
        set.views.push_back(std::move(view));
    }
    return true;
}

}  // namespace camview::detail
