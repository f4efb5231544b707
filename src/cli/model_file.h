// Reading the model files named on camview-obj's command line, with the figures info reports.
#pragma once

#include <cstdint>
#include <string>

#include "cli/commands.h"

class ObjModel;

struct ModelFile {
    int status = STATUS_OK;   // the status that the failure gives the program
    std::string message;      // what went wrong, when status is not STATUS_OK
    std::uintmax_t size = 0;  // bytes
    double readSeconds = 0.0;
};

// Reads the file into the model, reporting progress on output.progress. A file that cannot be
// opened is STATUS_USAGE with the system's reason; one the reader rejects is STATUS_FAILED with
// the reader's message.
ModelFile readModelFile(const std::string& path, ObjModel& model, const Output& output);

// Sends the model's progress reports to output.progress from now on.
void showProgress(ObjModel& model, const Output& output);
