// Reads the camera model, and says on standard error why when it cannot.
#include "app/camera_model.h"

#include <filesystem>
#include <iostream>

#include "app/camera_model_file.h"

ObjModel cameraModel;

namespace {

constexpr const char* MODEL_FILE = "camera.obj";

// Why the inset will show no camera model, on standard error: standard output carries the
// summary and the edge counts alone.
void reportUnreadModel() {
    std::error_code ignored;
    if (!std::filesystem::exists(MODEL_FILE, ignored)) {
        std::cerr << "camview: there is no " << MODEL_FILE
                  << " in the working folder, so the inset shows no camera model" << std::endl;
        return;
    }
    std::cerr << "camview: " << cameraModel.getErrorMessage();
    if (const std::error_code& reason = cameraModel.getErrorCode()) {
        std::cerr << ": " << reason.message();
    }
    std::cerr << std::endl;
}

}  // namespace

void readCameraModel() {
    if (!cameraModel.read(cameraModelPath().c_str())) {
        reportUnreadModel();
    }
}
