// The camera models that COLMAP defines, by the ids and names its files use, with the number of
// parameters each one takes and what the library can do with it.
#pragma once

#include <cstddef>
#include <string_view>
#include "camview/cameras/export.h"

namespace camview {

// The values are COLMAP's model ids, as cameras.bin stores them.
enum class CameraModel {
    SIMPLE_PINHOLE = 0,
    PINHOLE = 1,
    SIMPLE_RADIAL = 2,
    RADIAL = 3,
    OPENCV = 4,
    OPENCV_FISHEYE = 5,
    FULL_OPENCV = 6,
    FOV = 7,
    SIMPLE_RADIAL_FISHEYE = 8,
    RADIAL_FISHEYE = 9,
    THIN_PRISM_FISHEYE = 10,
    RAD_TAN_THIN_PRISM_FISHEYE = 11,
    SIMPLE_DIVISION = 12,
    DIVISION = 13,
    SIMPLE_FISHEYE = 14,
    FISHEYE = 15,
    EUCM = 16,
    EQUIRECTANGULAR = 17,
};

// COLMAP's name of the model ("SIMPLE_PINHOLE", ...).
CAMVIEW_CAMERAS_EXPORT std::string_view cameraModelName(CameraModel model);
// The model of a COLMAP name or id; false for one that COLMAP does not define.
CAMVIEW_CAMERAS_EXPORT bool cameraModelFromName(std::string_view name, CameraModel& model);
CAMVIEW_CAMERAS_EXPORT bool cameraModelFromId(long long id, CameraModel& model);
// How many parameters COLMAP stores for the model, focal lengths and principal point included.
CAMVIEW_CAMERAS_EXPORT std::size_t cameraModelParameterCount(CameraModel model);
// Whether the model has one focal length for both axes (f rather than fx, fy).
CAMVIEW_CAMERAS_EXPORT bool cameraModelHasOneFocalLength(CameraModel model);
// Whether project and unproject (camview/cameras/distortion.h) handle the model: the pinhole
// ones, the Brown-Conrady ones (SIMPLE_RADIAL, RADIAL, OPENCV, FULL_OPENCV) and the
// Kannala-Brandt fisheye (OPENCV_FISHEYE). The others are read, kept and written, not projected.
CAMVIEW_CAMERAS_EXPORT bool cameraModelCanProject(CameraModel model);

}  // namespace camview
