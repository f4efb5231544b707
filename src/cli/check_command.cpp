// check: reads each file and reports what is wrong with it: the reader's message for a file it
// rejects, and "FILE:LINE: message" for what it reads past in an OBJ text.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/mesh_formats.h"
#include "cli/model_file.h"
#include "cli/obj_lint.h"

using camview::detail::printableText;

namespace {

// The findings in a file the reader read: only an OBJ file named on the command line (standard
// input has gone by then) is looked at line by line.
std::vector<std::string> findingsOf(const std::string& path, const ObjModel& model) {
    if (path == "-" || formatOfPath(path) != MeshFormat::OBJ) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return lintObjText(path, text, model);
}

}  // namespace

int runCheck(const std::vector<std::string>& files, const Output& output) {
    int status = STATUS_OK;
    for (const std::string& path : files) {
        ObjModel model;
        const ModelFile file = readModelFile(path, model, output);
        if (file.status == STATUS_FAILED) {
            // The reader's message names the file, the line and the corner.
            output.results << printableText(file.message) << '\n';
        } else if (file.status != STATUS_OK) {
            printMessage(file.message, output);
        }
        printWarnings(file.warnings, output);
        status = std::max(status, file.status);
        if (file.status != STATUS_OK) {
            continue;
        }
        const std::vector<std::string> findings = findingsOf(path, model);
        for (const std::string& finding : findings) {
            output.results << printableText(finding) << '\n';
        }
        status = std::max(status, findings.empty() ? STATUS_OK : STATUS_FAILED);
    }
    return status;
}
