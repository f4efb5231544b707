// Reading the input of camview-cameras's commands: the format by name or recognised, and the
// status that a failure gives the program.
#include <filesystem>

#include "cameras_cli/commands.h"

namespace camview::cameras_cli {

bool formatOfName(const std::string& name, const std::string& path, CameraFormat& format) {
    struct Name {
        const char* name;
        CameraFormat format;
    };
    const Name names[] = {{"colmap-text", CameraFormat::COLMAP_TEXT},
                          {"colmap-binary", CameraFormat::COLMAP_BINARY},
                          {"nerf", CameraFormat::NERF},
                          {"bundler", CameraFormat::BUNDLER},
                          {"opencv", CameraFormat::OPENCV},
                          {"tum", CameraFormat::TUM},
                          {"kitti", CameraFormat::KITTI}};
    if (name == "colmap") {
        // Text or binary, as the folder holds them.
        format = recognizeCameraFormat(path) == CameraFormat::COLMAP_BINARY
                     ? CameraFormat::COLMAP_BINARY
                     : CameraFormat::COLMAP_TEXT;
        return true;
    }
    for (const Name& entry : names) {
        if (name == entry.name) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

int readInput(const Input& input, CameraData& data, std::string& message) {
    std::error_code error;
    if (!std::filesystem::exists(input.path, error)) {
        message = "cannot read " + input.path + ": No such file or directory";
        return STATUS_USAGE;
    }
    camview::ReadOptions options = input.options;
    if (!input.format.empty()) {
        formatOfName(input.format, input.path, options.format);
    }
    if (!data.read(input.path, options)) {
        message = data.getErrorMessage();
        return STATUS_FAILED;
    }
    return STATUS_OK;
}

}  // namespace camview::cameras_cli
