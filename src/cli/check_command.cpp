// check: reads each file and names the ones the reader rejects, with its message.
#include <algorithm>
#include <ostream>

#include "camview/model/obj_model.h"
#include "camview/text/printable_text.h"
#include "cli/commands.h"
#include "cli/model_file.h"

using camview::detail::printableText;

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
    }
    return status;
}
