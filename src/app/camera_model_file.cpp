// Finds the installed camera model and demo scene from the running program's own path.
#include "app/camera_model_file.h"

#include <filesystem>

namespace {

// The file in the working folder, else the installed copy, else the file's own name.
std::string assetPath(const char* file) {
    std::error_code error;
    // A file that is there but cannot be read (a loop of links, say) is still the one the user
    // put there: its read reports why.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return file;
    }
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return file;
    }
    const std::filesystem::path installed =
        program.parent_path() / CAMVIEW_DATA_FROM_PROGRAM / file;
    return std::filesystem::exists(installed, error) ? installed.string() : file;
}

}  // namespace

std::string cameraModelPath() { return assetPath("camera.obj"); }

std::string demoScenePath() { return assetPath("demo_scene.obj"); }
