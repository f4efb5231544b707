// check: reads each file and reports what is wrong with it as "FILE:LINE: message": where the
// reader stopped in a file it rejects, and what it reads past in an OBJ text.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/mesh_formats.h"
#include "cli/model_file.h"
#include "cli/obj_lint.h"

using camview::detail::printableText;

namespace {

// The reader's message for a file it rejects, as a finding at the line where it stopped ("FILE:
// message" when it stopped at none), without the file's name and line that the message repeats.
std::string rejectionFinding(const std::string& path, const ModelFile& file) {
    std::string message = file.message;
    if (message.rfind(path + ": ", 0) == 0) {
        message.erase(0, path.size() + 2);
    }
    if (file.errorLine == 0) {
        return path + ": " + message;
    }
    const std::string line = std::to_string(file.errorLine);
    const std::string place = " in " + path + " line " + line;
    if (const std::size_t at = message.find(place); at != std::string::npos) {
        message.erase(at, place.size());
    }
    return path + ":" + line + ": " + message;
}

}  // namespace

int runCheck(const std::vector<std::string>& files, const Output& output) {
    int status = STATUS_OK;
    for (const std::string& path : files) {
        ObjModel model;
        const ModelFile file = readModelFile(path, model, output);
        if (file.status == STATUS_FAILED) {
            output.results << printableText(rejectionFinding(path, file)) << '\n';
        } else if (file.status != STATUS_OK) {
            printMessage(file.message, output);
        }
        printWarnings(file.warnings, output);
        status = std::max(status, file.status);
        if (file.status != STATUS_OK || formatOfPath(path) != MeshFormat::OBJ) {
            continue;
        }
        const std::vector<std::string> findings = lintObjText(path, file.text, model);
        for (const std::string& finding : findings) {
            output.results << printableText(finding) << '\n';
        }
        status = std::max(status, findings.empty() ? STATUS_OK : STATUS_FAILED);
    }
    return status;
}
