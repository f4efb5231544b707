// check: reads each file and names the ones the reader rejects, with its message.
#include <algorithm>
#include <ostream>

#include "camview/model/obj_model.h"
#include "cli/commands.h"
#include "cli/model_file.h"

int runCheck(const std::vector<std::string>& files, const Output& output) {
    int status = STATUS_OK;
    for (const std::string& path : files) {
        ObjModel model;
        const ModelFile file = readModelFile(path, model, output);
        if (file.status == STATUS_FAILED) {
            // The reader's message names the file, the line and the corner.
            output.results << file.message << '\n';
        } else if (file.status != STATUS_OK) {
            output.messages << "camview-obj: " << file.message << '\n';
        }
        status = std::max(status, file.status);
    }
    return status;
}
