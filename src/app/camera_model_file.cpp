// Finds the installed camera model from the running program's own path.
#include "app/camera_model_file.h"

#include <filesystem>

namespace {

constexpr const char* MODEL_FILE = "camera.obj";

}  // namespace

std::string cameraModelPath() {
    std::error_code error;
    // A camera.obj that is there but cannot be read (a loop of links, say) is still the one the
    // user put there: its read reports why.
    if (std::filesystem::exists(std::filesystem::symlink_status(MODEL_FILE, error))) {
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
