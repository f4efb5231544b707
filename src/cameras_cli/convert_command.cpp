// convert: reads the input in any format and writes it as COLMAP text, COLMAP binary or
// transforms.json.
#include <ostream>

#include "cameras_cli/commands.h"

namespace camview::cameras_cli {

int runConvert(const Input& input, const std::string& outputPath, const std::string& to,
               const Output& output) {
    CameraData data;
    std::string message;
    const int status = readInput(input, data, message);
    if (status != STATUS_OK) {
        output.messages << "camview-cameras: " << message << '\n';
        return status;
    }
    CameraFormat format = CameraFormat::UNKNOWN;
    formatOfName(to, outputPath, format);
    if (!data.write(outputPath, format)) {
        output.messages << "camview-cameras: " << data.getErrorMessage() << '\n';
        return STATUS_FAILED;
    }
    return STATUS_OK;
}

}  // namespace camview::cameras_cli
