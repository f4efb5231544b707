// Reading the model files named on camview-obj's command line, with the figures info reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

class ObjModel;

struct ModelFile {
    int status = STATUS_OK;              // the status that the failure gives the program
    std::string message;                 // what went wrong, when status is not STATUS_OK
    std::uint64_t errorLine = 0;         // the line the reader stopped at, when it has one
    std::string text;                    // an OBJ input's text, read once; empty for PLY
    std::vector<std::string> warnings;   // what the read noticed and read past
    std::optional<std::uintmax_t> size;  // bytes; none for a pipe or a device
    double readSeconds = 0.0;
};

// Reads the file into the model, reporting progress on output.progress: an OBJ file's (or
// standard input's) text is read once, into file.text, for the model and for the checks of its
// lines. A file that the system does not let the reader read is STATUS_USAGE with the system's
// reason; one the reader rejects is STATUS_FAILED with the reader's message and line. The
// warnings are the reader's, and one for values that are not finite numbers.
ModelFile readModelFile(const std::string& path, ObjModel& model, const Output& output);

// Writes each warning on output.messages, "camview-obj: warning: " before it.
void printWarnings(const std::vector<std::string>& warnings, const Output& output);
// Adds to the file's warnings what a conversion of the OBJ text drops (see droppedByModel);
// nothing for a PLY file.
void addDroppedWarnings(const std::string& path, const ObjModel& model, ModelFile& file);

// The model's message of its last failure, followed by the system's reason when it has one.
std::string failureText(const ObjModel& model);
// Writes the message on output.messages, "camview-obj: " before it.
void printMessage(const std::string& message, const Output& output);

// Sends the model's progress reports to output.progress from now on.
void showProgress(ObjModel& model, const Output& output);
