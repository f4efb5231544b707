// The camera data of a reconstruction, a NeRF dataset, a calibration or a trajectory, in one
// model for every format: the cameras' intrinsics, the views, the sparse points, the warnings
// of the read, and the reader that recognises the format and fills it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camview/cameras/export.h"
#include "camview/cameras/intrinsics.h"
#include "camview/cameras/view.h"

namespace camview {

enum class CameraFormat { UNKNOWN, COLMAP_TEXT, COLMAP_BINARY, NERF, BUNDLER, OPENCV, TUM, KITTI };

// "colmap-text", "colmap-binary", "nerf", "bundler", "opencv", "tum", "kitti"; "unknown".
CAMVIEW_CAMERAS_EXPORT std::string_view cameraFormatName(CameraFormat format);

// The format of the file or folder at path, from its names and its first bytes: a folder with
// cameras.txt and images.txt (or their .bin), a .json with "frames", a file starting with
// "# Bundle file", one starting with "%YAML", a text of 8 (TUM) or 12 (KITTI) numbers a line.
// UNKNOWN when none fits or the path cannot be read.
CAMVIEW_CAMERAS_EXPORT CameraFormat recognizeCameraFormat(const std::string& path);

// One observation of a point: the image (COLMAP's image id) and the index of the 2-D point in it.
struct TrackElement {
    std::uint32_t image = 0;
    std::uint32_t keypoint = 0;
};

// A 2-D point of a COLMAP image, in pixels from the image's corner, and the 3-D point it sees.
struct Keypoint {
    static constexpr std::uint64_t NO_POINT = UINT64_MAX;
    double x = 0;
    double y = 0;
    std::uint64_t point = NO_POINT;  // COLMAP's point3D id
};

// A point of a sparse reconstruction.
struct Point {
    std::uint64_t id = 0;  // COLMAP's point3D id; for Bundler the point's number from 1
    Vec3 position{0, 0, 0};
    std::array<std::uint8_t, 3> colour{0, 0, 0};
    double error = 0;  // the mean reprojection error in pixels; 0 when the format has none
    // The observations: trackLength entries of CameraSet::tracks from trackOffset.
    std::size_t trackOffset = 0;
    std::size_t trackLength = 0;
};

// Everything a read gives; the writers take one, and a program may build one.
struct CameraSet {
    CameraFormat format = CameraFormat::UNKNOWN;
    std::string source;  // the file or folder read
    std::vector<Intrinsics> cameras;
    std::vector<View> views;
    std::vector<Point> points;
    std::vector<TrackElement> tracks;
    std::vector<Keypoint> keypoints;
    // What was read but cannot be shown as it is: missing images, unregistered cameras, models
    // that cannot project. A read with warnings still succeeds.
    std::vector<std::string> warnings;
    // A suggested world up: the unit mean of the views' up directions, (0, 0, 1) without views.
    Vec3 up{0, 0, 1};
};

struct CAMVIEW_CAMERAS_EXPORT ReadOptions {
    // The format to read; UNKNOWN recognises it with recognizeCameraFormat.
    CameraFormat format = CameraFormat::UNKNOWN;
    // Where COLMAP's images are; empty looks in the model's folder, its images/ subfolder and the
    // images/ folders of its parent and grandparent.
    std::string imageFolder;
    // The camera of the trajectories (TUM, KITTI), which give none: by default a 640 x 480
    // pinhole with a 90 degree horizontal field of view.
    Intrinsics trajectoryCamera = defaultTrajectoryCamera();

    static Intrinsics defaultTrajectoryCamera();
};

class CAMVIEW_CAMERAS_EXPORT CameraData {
  public:
    // Reads the file or folder; on failure the data stays as it was and getErrorMessage() says
    // which file, which line or entry and which field was wrong.
    bool read(const std::string& path, const ReadOptions& options = {});
    // Writes the data as COLMAP_TEXT or COLMAP_BINARY (path a folder, made when missing) or NERF
    // (path a .json file), each file through the safe file writer. False with the reason in
    // getErrorMessage() when the data does not fit the format or a file cannot be written; the
    // data stays as it was either way.
    bool write(const std::string& path, CameraFormat format);
    const std::string& getErrorMessage() const { return errorMessage; }

    const CameraSet& get() const { return set; }
    void assign(CameraSet contents) { set = std::move(contents); }

    CameraFormat getFormat() const { return set.format; }
    const std::vector<Intrinsics>& getCameras() const { return set.cameras; }
    const std::vector<View>& getViews() const { return set.views; }
    const std::vector<Point>& getPoints() const { return set.points; }
    const std::vector<std::string>& getWarnings() const { return set.warnings; }
    const Vec3& getSuggestedUp() const { return set.up; }
    // The intrinsics of a view of this data.
    const Intrinsics& cameraOf(const View& view) const { return set.cameras[view.camera]; }

  private:
    CameraSet set;
    std::string errorMessage;
};

}  // namespace camview
