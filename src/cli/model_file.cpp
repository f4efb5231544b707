// Opens, times and reads the OBJ files of camview-obj's commands.
#include "cli/model_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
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

// Probes the path before the model touches it, so a name that cannot be opened ends as
// STATUS_USAGE and a file the model rejects as STATUS_FAILED. The read itself is timed and reports
// to output.progress, which is erased before the result goes back. The clock is monotonic, so a
// change of the system time cannot upset the intervals.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the reader's failure tells the user: a file that the system would not let it read gives
// the system's reason (a folder reads as what it is), one it read the text of gives the
// reader's message and the line it stopped at.
void describeReadFailure(const std::string& path, const std::error_code& reason,
                         const ObjModel& model, ModelFile& file) {
    if (!reason) {
        file.status = STATUS_FAILED;
        file.message = model.getErrorMessage();
        file.errorLine = model.getErrorLine();
        return;
    }
    file.status = STATUS_USAGE;
    file.message = "cannot read " + path + ": " +
                   (reason == std::errc::is_a_directory ? "it is a folder" : reason.message());
}

// Reads the whole text of the open file into text; the errno value of a read the system
// refuses, else 0. A device or a pipe may not end: the text ends at its first NUL byte or
// within its first line longer than lineLimit, which the reader then refuses, as it would
// reading the file itself.
int readWholeText(int descriptor, std::size_t lineLimit, std::string& text) {
    constexpr std::size_t CHUNK = std::size_t{1} << 20;
    struct stat status {};
    // Room for a regular file and the last chunk's read past its end, so that it is not moved.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        text.reserve(static_cast<std::size_t>(status.st_size) + CHUNK);
    }
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t size = text.size();
        text.resize(size + CHUNK);
        const ssize_t got = read(descriptor, text.data() + size, CHUNK);
        if (got < 0 && errno == EINTR) {
            text.resize(size);
            continue;
        }
        if (got <= 0) {
            text.resize(size);
            return got < 0 ? errno : 0;
        }
        const auto count = static_cast<std::size_t>(got);
        text.resize(size + count);
        const char* added = text.data() + size;
        if (std::memchr(added, '\0', count) != nullptr) {
            return 0;
        }
        if (const void* feed = memrchr(added, '\n', count); feed != nullptr) {
            lineStart = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
        }
        if (text.size() - lineStart > lineLimit) {
            return 0;
        }
    }
}

// Reads an OBJ input, "-" for standard input (named "-" in messages), through its text.
bool readObjText(const std::string& path, ObjModel& model, ModelFile& file) {
    const int descriptor = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        describeReadFailure(path, std::error_code(errno, std::generic_category()), model, file);
        return false;
    }
    const int error = readWholeText(descriptor, model.getReadLineLimit(), file.text);
    if (descriptor != STDIN_FILENO) {
        close(descriptor);
    }
    if (error != 0) {
        describeReadFailure(path, std::error_code(error, std::generic_category()), model, file);
        return false;
    }
    if (path == "-") {
        file.size = file.text.size();
    }
    if (!model.readText(file.text, path.c_str())) {
        describeReadFailure(path, model.getErrorCode(), model, file);
        return false;
    }
    return true;
}

}  // namespace

void showProgress(ObjModel& model, const Output& output) {
    // The callback holds a reference to the bar itself, so the bar must outlive any report the
    // model can still make.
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
    bool read = false;
    if (format == MeshFormat::PLY) {
        read = model.readPly(path.c_str());
        if (!read) {
            describeReadFailure(path, model.getErrorCode(), model, file);
        }
    } else {
        try {
            read = readObjText(path, model, file);
        } catch (const std::bad_alloc&) {
            file.status = STATUS_FAILED;
            file.message = "out of memory reading " + path;
        }
    }
    file.readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    output.progress.erase();
    if (!read) {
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
    if (file.status != STATUS_OK || formatOfPath(path) != MeshFormat::OBJ) {
        return;
    }
    const std::vector<std::string> dropped = droppedByModel(path, file.text, model);
    file.warnings.insert(file.warnings.end(), dropped.begin(), dropped.end());
}

std::string failureText(const ObjModel& model) {
    const std::error_code& reason = model.getErrorCode();
    return reason ? model.getErrorMessage() + ": " + reason.message() : model.getErrorMessage();
}

void printMessage(const std::string& message, const Output& output) {
    output.messages << "camview-obj: " << printableText(message) << '\n';
}
