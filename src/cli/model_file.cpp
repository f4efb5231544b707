// Opens, times and reads the OBJ files of camview-obj's commands.
#include "cli/model_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/finite_values.h"
#include "cli/progress_bar.h"

using camview::detail::printableText;

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Why the file cannot be read at all, or empty when it can be opened.
std::string openFailure(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return "cannot read " + path + ": it is a folder";
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace

void showProgress(ObjModel& model, const Output& output) {
    ProgressBar& bar = output.progress;
    model.setProgressCallback(
        [&bar](const ObjProgress& progress) { bar.update(progress, secondsNow()); });
}

ModelFile readModelFile(const std::string& path, ObjModel& model, const Output& output) {
    ModelFile file;
    file.message = openFailure(path);
    if (!file.message.empty()) {
        file.status = STATUS_USAGE;
        return file;
    }
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error) {
        file.size = size;
    }
    showProgress(model, output);
    model.setThreadCount(output.readThreads);
    const auto start = std::chrono::steady_clock::now();
    const bool read = model.read(path.c_str());
    file.readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    output.progress.erase();
    if (!read) {
        file.status = STATUS_FAILED;
        file.message = model.getErrorMessage();
        return file;
    }
    file.warnings = model.getWarnings();
    if (const std::size_t count = countNonFiniteValues(model); count > 0) {
        file.warnings.push_back(path + " holds " + std::to_string(count) +
                                " coordinates that are not finite numbers (infinite or NaN)");
    }
    return file;
}

void printWarnings(const ModelFile& file, const Output& output) {
    for (const std::string& warning : file.warnings) {
        output.messages << "camview-obj: warning: " << printableText(warning) << '\n';
    }
}

void printMessage(const std::string& message, const Output& output) {
    output.messages << "camview-obj: " << printableText(message) << '\n';
}
