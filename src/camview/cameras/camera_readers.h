// The readers of each format, and the steps every read shares: the library's own interface to
// them is CameraData::read. Each reader fills an empty set and gives false with a message that
// names the file, the line or entry and the field.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "camview/cameras/camera_data.h"

namespace camview::detail {

// An image side beyond this is taken for a corrupt field rather than a picture.
constexpr std::uint64_t MAX_IMAGE_SIDE = std::uint64_t{1} << 20;

// Whether a number read as an image's width or height is a whole number of pixels from 1 to
// MAX_IMAGE_SIDE; side gets it when it is.
inline bool isImageSide(double value, std::uint32_t& side) {
    if (!(value >= 1 && value <= static_cast<double>(MAX_IMAGE_SIDE)) ||
        std::floor(value) != value) {
        return false;
    }
    side = static_cast<std::uint32_t>(value);
    return true;
}

// The format of a file from its first bytes and its name (.json); UNKNOWN when none fits.
CameraFormat recognizeFileContent(const std::string& path);

// folder holds cameras.txt, images.txt and, optionally, points3D.txt.
bool readColmapText(const std::string& folder, CameraSet& set, std::string& error);

// folder holds cameras.bin, images.bin and, optionally, points3D.bin.
bool readColmapBinary(const std::string& folder, CameraSet& set, std::string& error);

// A transforms.json; the images are looked for beside it.
bool readNerf(const std::string& path, CameraSet& set, std::string& error);

// A Bundler bundle.out, with the image names of list.txt beside it or in its parent folder.
bool readBundler(const std::string& path, CameraSet& set, std::string& error);

// An OpenCV calibration file in cv::FileStorage's YAML.
bool readOpenCv(const std::string& path, CameraSet& set, std::string& error);

// A TUM (tum true) or KITTI trajectory, every pose with the given camera.
bool readTrajectory(const std::string& path, bool tum, const Intrinsics& camera, CameraSet& set,
                    std::string& error);

// Looks for each view's image in imageFolder when it is given, else in the model's folder, its
// images/ subfolder and the images/ folders of its parent and grandparent, and warns of the
// missing ones.
void locateColmapImages(const std::string& modelFolder, const std::string& imageFolder,
                        CameraSet& set);

// Warns of the views whose image was not found: one warning for each, or a single one naming
// the places looked in when none was found.
void warnOfMissingImages(const std::string& places, CameraSet& set);

// Warns of the cameras whose model cannot project and sets the suggested up.
void finishCameraSet(CameraSet& set);

}  // namespace camview::detail
