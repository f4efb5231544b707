// smooth, merge and convert: read a file, change the model, save it under another name.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"
#include "cli/commands.h"
#include "cli/finite_values.h"
#include "cli/mesh_formats.h"
#include "cli/model_file.h"
#include "cli/progress_bar.h"

namespace {

// The time SOURCE_DATE_EPOCH gives in seconds since 1970, for a file that is the same on every
// run; none when it is unset or not a number.
std::optional<std::time_t> sourceDateEpoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno != 0 || seconds < 0) {
        return std::nullopt;
    }
    return static_cast<std::time_t>(seconds);
}

// Standard output ("-"), or an existing file that is not an ordinary one (a device, a FIFO):
// nothing is written beside such an output unless --mtl says where.
bool writesToStream(const std::string& path) {
    if (path == "-") {
        return true;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// An OBJ output keeps every float as the shortest text that reads back to it, unless
// --digits 6 asks for the library's format.
ObjSaveOptions objSaveOptions(const EditOptions& options, const Matrix4* transform) {
    ObjSaveOptions save;
    save.writeTexCoords = !options.withoutTexCoords;
    save.transform = transform;
    save.shortestFloats = !options.sixDigits;
    save.generatedTime = sourceDateEpoch();
    if (!options.mtlPath.empty()) {
        save.mtlPath = options.mtlPath == "none" ? std::string() : options.mtlPath;
    } else if (writesToStream(options.output)) {
        save.mtlPath = std::string();
    }
    return save;
}

// The format the output is written in: --format's, or the one its extension names.
MeshFormat outputFormat(const EditOptions& options) {
    return options.outputFormat.empty() ? formatOfPath(options.output)
                                        : formatNamed(options.outputFormat);
}

// Reads options.input into the model, or says why not and gives the status. An output of a
// format that cannot be written is refused first, before the input is read.
int readInput(const EditOptions& options, ObjModel& model, const Output& output) {
    if (const std::string refusal = unwritableFormat(options.output, outputFormat(options));
        !refusal.empty()) {
        printMessage(refusal, output);
        return STATUS_USAGE;
    }
    ModelFile file = readModelFile(options.input, model, output);
    addDroppedWarnings(options.input, model, file);
    if (file.status != STATUS_OK) {
        printMessage(file.message, output);
    }
    printWarnings(file.warnings, output);
    return file.status;
}

// Saves the model as options.output in its format, an OBJ file with its MTL library beside it.
// The writer replaces a file only once its new contents are complete, so a failed save leaves
// the old one.
int saveOutput(const EditOptions& options, ObjModel& model, const Output& output,
               const Matrix4* transform) {
    const char* path = options.output == "-" ? "/dev/stdout" : options.output.c_str();
    const bool texCoords = !options.withoutTexCoords;
    bool saved = false;
    switch (outputFormat(options)) {
        case MeshFormat::PLY:
            saved = model.savePly(path, texCoords, transform);
            break;
        case MeshFormat::STL:
            saved = model.saveStl(path, transform);
            break;
        default:
            saved = model.save(path, objSaveOptions(options, transform));
            break;
    }
    output.progress.erase();
    printWarnings(model.getWarnings(), output);
    if (!saved) {
        printMessage(failureText(model), output);
        return STATUS_FAILED;
    }
    return STATUS_OK;
}

// The steps multiplied in order: Matrix4's operations multiply from the left, so the first
// step given is the first applied to a point.
Matrix4 composeTransform(const std::vector<TransformStep>& steps) {
    Matrix4 transform;
    for (const TransformStep& step : steps) {
        switch (step.kind) {
            case TransformStep::TRANSLATE:
                transform.translate(step.x, step.y, step.z);
                break;
            case TransformStep::ROTATE_X:
                transform.rotateX(step.x);
                break;
            case TransformStep::ROTATE_Y:
                transform.rotateY(step.x);
                break;
            case TransformStep::ROTATE_Z:
                transform.rotateZ(step.x);
                break;
            case TransformStep::SCALE:
                transform.scale(step.x);
                break;
        }
    }
    return transform;
}

}  // namespace

int runSmooth(const EditOptions& options, const Output& output) {
    ObjModel model;
    if (const int status = readInput(options, model, output); status != STATUS_OK) {
        return status;
    }
    model.smoothNormals(options.smoothingDegrees);
    output.progress.erase();
    return saveOutput(options, model, output, nullptr);
}

int runMerge(const EditOptions& options, const Output& output) {
    ObjModel model;
    if (const int status = readInput(options, model, output); status != STATUS_OK) {
        return status;
    }
    model.mergeIdenticalVertices();
    output.progress.erase();
    return saveOutput(options, model, output, nullptr);
}

int runConvert(const EditOptions& options, const Output& output) {
    ObjModel model;
    if (const int status = readInput(options, model, output); status != STATUS_OK) {
        return status;
    }
    // Without steps the geometry is written as stored: multiplying by the identity would still
    // turn -0 into 0.
    if (options.transform.empty()) {
        return saveOutput(options, model, output, nullptr);
    }
    const Matrix4 transform = composeTransform(options.transform);
    // A result that is no number would be saved as "inf" or "nan" as if all were well.
    if (!transformKeepsFinite(model, transform)) {
        printMessage("the transform makes coordinates that are not finite numbers; " +
                         options.output + " is not written",
                     output);
        return STATUS_FAILED;
    }
    return saveOutput(options, model, output, &transform);
}
