// check: reads the input and prints its warnings or the reason it fails, nothing for a good file.
#include <ostream>

#include "cameras_cli/commands.h"

namespace camview::cameras_cli {

int runCheck(const Input& input, const Output& output) {
    CameraData data;
    std::string message;
    const int status = readInput(input, data, message);
    if (status != STATUS_OK) {
        output.messages << (status == STATUS_USAGE ? "camview-cameras: " : "") << message << '\n';
        return status;
    }
    for (const std::string& warning : data.getWarnings()) {
        output.messages << input.path << ": " << warning << '\n';
    }
    return data.getWarnings().empty() ? STATUS_OK : STATUS_FAILED;
}

}  // namespace camview::cameras_cli
