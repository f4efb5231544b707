// info: the model summary, the edge counts, the bounding box, the file's size and read time of
// each file, as text or as one JSON object per file.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/edge_counts.h"
#include "cli/model_file.h"

using camview::detail::printableLines;

namespace {

// The float as the shortest decimal that reads back to it (0.72, not 0.7200000286102295): the
// JSON writer prints doubles, so the float goes through that decimal on its way.
double shortestDouble(float value) {
    char text[32];
    auto* const end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

nlohmann::ordered_json pointJson(const Vector3& point) {
    return {shortestDouble(point.x), shortestDouble(point.y), shortestDouble(point.z)};
}

void printText(const std::string& path, const ObjModel& model, const ModelFile& file,
               float hardEdgeDegrees, std::ostream& out) {
    // Counted first, so that a count that runs out of memory leaves no half report.
    const EdgeCounts edges = countEdges(model, hardEdgeDegrees);
    std::ostringstream report;
    report << "file: " << path << '\n';
    model.printSummary(report);
    printEdgeCounts(edges, report);
    report << "bounding box: " << model.boundingBoxToString() << '\n';
    if (file.size) {
        report << "file size: " << *file.size << " bytes\n";
    } else {
        report << "file size: unknown\n";
    }
    report << "read time: " << std::fixed << std::setprecision(3) << file.readSeconds << " s\n";
    // Names of groups, materials and textures come from the file: none may steer the terminal.
    out << printableLines(report.str());
}

void printJson(const std::string& path, const ObjModel& model, const ModelFile& file,
               float hardEdgeDegrees, std::ostream& out) {
    nlohmann::ordered_json object;
    object["file"] = path;
    if (file.status != STATUS_OK) {
        object["error"] = file.message;
    } else {
        const EdgeCounts edges = countEdges(model, hardEdgeDegrees);
        object["triangles"] = model.getTriangleCount();
        object["vertices"] = model.getVertexCount();
        object["normals"] = model.getNormalCount();
        object["texCoords"] = model.getTexCoordCount();
        object["groups"] = model.getGroupCount();
        object["materials"] = model.getMaterials().size();
        object["edges"] = edges.edges;
        object["hardEdges"] = edges.hardEdges;
        // A model without vertices has no box.
        if (model.getVertexCount() == 0) {
            object["boundingBox"] = nullptr;
        } else {
            object["boundingBox"] = {{"min", pointJson(model.getBoundingBoxMin())},
                                     {"max", pointJson(model.getBoundingBoxMax())}};
        }
        object["fileSize"] = file.size ? nlohmann::ordered_json(*file.size) : nullptr;
        object["readSeconds"] = file.readSeconds;
        if (!file.warnings.empty()) {
            object["warnings"] = file.warnings;
        }
    }
    // File names and the reader's messages may hold bytes that are not UTF-8; they become
    // U+FFFD rather than failing the output.
    out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

int runInfo(const InfoOptions& options, const Output& output) {
    int status = STATUS_OK;
    bool first = true;
    for (const std::string& path : options.files) {
        ObjModel model;
        ModelFile file = readModelFile(path, model, output);
        addDroppedWarnings(path, model, file);
        // The edge counts need the memory more than anything needs the text now.
        std::string().swap(file.text);
        status = std::max(status, file.status);
        if (options.json) {
            printJson(path, model, file, options.hardEdgeDegrees, output.results);
            continue;
        }
        if (file.status != STATUS_OK) {
            printMessage(file.message, output);
            continue;
        }
        printWarnings(file.warnings, output);
        if (!first) {
            output.results << '\n';
        }
        first = false;
        printText(path, model, file, options.hardEdgeDegrees, output.results);
    }
    return status;
}
