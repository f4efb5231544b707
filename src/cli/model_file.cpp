// Opens, times and reads the OBJ files of camview-obj's commands.
#include "cli/model_file.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/finite_values.h"
#include "cli/mesh_formats.h"
#include "cli/obj_lint.h"
#include "cli/progress_bar.h"

using camview::detail::printableText;

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the reader's failure tells the user: a file that the system would not let it read gives
// the system's reason (a folder reads as what it is), one it read the text of gives the
// reader's message.
void describeReadFailure(const std::string& path, const ObjModel& model, ModelFile& file) {
    const std::error_code& reason = model.getErrorCode();
    if (!reason) {
        file.status = STATUS_FAILED;
        file.message = model.getErrorMessage();
        return;
    }
    file.status = STATUS_USAGE;
    file.message = "cannot read " + path + ": " +
                   (reason == std::errc::is_a_directory ? "it is a folder" : reason.message());
}

// "-": the OBJ text on standard input, read whole, named "-" in messages.
bool readStandardInput(ObjModel& model, ModelFile& file) {
    std::string text;
    char chunk[65536];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
    }
    file.size = text.size();
    return model.readText(text, "-");
}

}  // namespace

void showProgress(ObjModel& model, const Output& output) {
    ProgressBar& bar = output.progress;
    model.setProgressCallback(
        [&bar](const ObjProgress& progress) { bar.update(progress, secondsNow()); });
}

ModelFile readModelFile(const std::string& path, ObjModel& model, const Output& output) {
    ModelFile file;
    const MeshFormat format = formatOfPath(path);
    file.message = unreadableFormat(path, format);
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
    // What the commands save gives back every normal and texture coordinate of the input.
    model.setKeepValuesAsWritten(true);
    const auto start = std::chrono::steady_clock::now();
    const bool read = path == "-"                 ? readStandardInput(model, file)
                      : format == MeshFormat::PLY ? model.readPly(path.c_str())
                                                  : model.read(path.c_str());
    file.readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    output.progress.erase();
    if (!read) {
        describeReadFailure(path, model, file);
        return file;
    }
    file.warnings = model.getWarnings();
    if (const std::size_t count = countNonFiniteValues(model); count > 0) {
        file.warnings.push_back(path + " holds " + std::to_string(count) +
                                " coordinates that are not finite numbers (infinite or NaN)");
    }
    return file;
}

void printWarnings(const std::vector<std::string>& warnings, const Output& output) {
    if (output.quiet) {
        return;
    }
    for (const std::string& warning : warnings) {
        output.messages << "camview-obj: warning: " << printableText(warning) << '\n';
    }
}

void addDroppedWarnings(const std::string& path, const ObjModel& model, ModelFile& file) {
    if (file.status != STATUS_OK || path == "-" || formatOfPath(path) != MeshFormat::OBJ) {
        return;
    }
    std::ifstream stream(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    const std::vector<std::string> dropped = droppedByModel(path, text, model);
    file.warnings.insert(file.warnings.end(), dropped.begin(), dropped.end());
}

std::string failureText(const ObjModel& model) {
    const std::error_code& reason = model.getErrorCode();
    return reason ? model.getErrorMessage() + ": " + reason.message() : model.getErrorMessage();
}

void printMessage(const std::string& message, const Output& output) {
    output.messages << "camview-obj: " << printableText(message) << '\n';
}
