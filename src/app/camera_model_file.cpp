// Finds the installed camera model from the running program's own path.
#include "app/camera_model_file.h"

#include <filesystem>

namespace {

constexpr const char* MODEL_FILE = "camera.obj";

}  // namespace

std::string cameraModelPath() {
    std::error_code error;
    if (std::filesystem::exists(MODEL_FILE, error)) {
        return MODEL_FILE;
    }
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return MODEL_FILE;
    }
    const std::filesystem::path installed =
        program.parent_path() / CAMVIEW_DATA_FROM_PROGRAM / MODEL_FILE;
    return std::filesystem::exists(installed, error) ? installed.string() : MODEL_FILE;
}
