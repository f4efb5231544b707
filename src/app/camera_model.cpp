// Reads the camera model, and says on standard error why the inset will show none, and what
// else the read noticed.
#include "app/camera_model.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "app/camera_model_file.h"
#include "camview/text/printable_text.h"

ObjModel cameraModel;

namespace {

using camview::detail::printableText;

constexpr const char* MODEL_FILE = "camera.obj";

// Why the inset will show no camera model, on standard error: standard output carries the
// summary and the edge counts alone. A name that is there but leads nowhere (a broken link, a
// loop of links) is reported by the reader's message, not as a missing file. The file's own
// bytes in a message are shown escaped.
void reportUnreadModel() {
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::symlink_status(MODEL_FILE, ignored))) {
        std::cerr << "camview: there is no " << MODEL_FILE
                  << " in the working folder, so the inset shows no camera model" << std::endl;
        return;
    }
    std::cerr << "camview: " << printableText(cameraModel.getErrorMessage());
    if (const std::error_code& reason = cameraModel.getErrorCode()) {
        std::cerr << ": " << reason.message();
    }
    std::cerr << std::endl;
}

// What the read noticed, and a model without faces, which the inset cannot show either.
void reportReadModel(const std::string& path) {
    for (const std::string& warning : cameraModel.getWarnings()) {
        std::cerr << "camview: warning: " << printableText(warning) << std::endl;
    }
    if (cameraModel.getTriangleCount() == 0) {
        std::cerr << "camview: " << printableText(path)
                  << " holds no faces, so the inset shows no camera model" << std::endl;
    }
}

}  // namespace

void readCameraModel() {
    const std::string path = cameraModelPath();
    if (cameraModel.read(path.c_str())) {
        reportReadModel(path);
    } else {
        reportUnreadModel();
    }
}
