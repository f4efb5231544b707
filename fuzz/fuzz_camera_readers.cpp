// Fuzzes the camera-data readers: the first byte picks the format and the next two where the rest
// is cut into a COLMAP model's three files. A read succeeds with consistent indices or fails with a
// message and the data as it was; what succeeds and the COLMAP binary writer takes reads back with
// as many cameras, views and points.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "camview/cameras/camera_data.h"
#include "model_checks.h"

namespace {

using camview::CameraData;
using camview::CameraFormat;

constexpr CameraFormat FORMATS[] = {CameraFormat::COLMAP_TEXT, CameraFormat::COLMAP_BINARY,
                                    CameraFormat::NERF,        CameraFormat::BUNDLER,
                                    CameraFormat::OPENCV,      CameraFormat::TUM,
                                    CameraFormat::KITTI};

// Writes the input's files into folder and gives the path to read.
std::string writeInput(CameraFormat format, const std::uint8_t* data, std::size_t size,
                       std::size_t firstCut, std::size_t secondCut, const std::string& folder) {
    if (format == CameraFormat::COLMAP_TEXT || format == CameraFormat::COLMAP_BINARY) {
        const char* const extension = format == CameraFormat::COLMAP_TEXT ? ".txt" : ".bin";
        fuzz::writeFile(folder + "cameras" + extension, data, firstCut);
        fuzz::writeFile(folder + "images" + extension, data + firstCut, secondCut - firstCut);
        fuzz::writeFile(folder + "points3D" + extension, data + secondCut, size - secondCut);
        return folder;
    }
    const char* name = format == CameraFormat::NERF      ? "transforms.json"
                       : format == CameraFormat::BUNDLER ? "bundle.out"
                       : format == CameraFormat::OPENCV  ? "calibration.yml"
                                                         : "poses.txt";
    fuzz::writeFile(folder + name, data, size);
    return folder + name;
}

void checkIndices(const camview::CameraSet& set) {
    for (const camview::View& view : set.views) {
        fuzz::require(view.camera < set.cameras.size());
        fuzz::require(view.keypointOffset + view.keypointCount <= set.keypoints.size());
    }
    for (const camview::Point& point : set.points) {
        fuzz::require(point.trackOffset + point.trackLength <= set.tracks.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const CameraFormat format = FORMATS[data[0] % (sizeof FORMATS / sizeof FORMATS[0])];
    const std::size_t rest = size - 3;
    const std::size_t firstCut = rest * data[1] / 256;
    const std::size_t secondCut = firstCut + (rest - firstCut) * data[2] / 256;
    const std::string folder = fuzz::temporaryFolder() + "input/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = writeInput(format, data + 3, rest, firstCut, secondCut, folder);

    camview::recognizeCameraFormat(path);
    camview::ReadOptions options;
    options.format = format;
    CameraData cameras;
    if (!cameras.read(path, options)) {
        fuzz::require(!cameras.getErrorMessage().empty());
        fuzz::require(cameras.getViews().empty() && cameras.getCameras().empty());
        return 0;
    }
    checkIndices(cameras.get());

    const std::string written = fuzz::temporaryFolder() + "written";
    if (cameras.write(written, CameraFormat::COLMAP_BINARY)) {
        CameraData again;
        fuzz::require(again.read(written));
        fuzz::require(again.getCameras().size() == cameras.getCameras().size());
        fuzz::require(again.getViews().size() == cameras.getViews().size());
        fuzz::require(again.getPoints().size() == cameras.getPoints().size());
    }
    return 0;
}
