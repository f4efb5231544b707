// The subcommands of camview-cameras, each run on options already parsed from the command line.
// Each returns the program's exit status.
#pragma once

#include <iosfwd>
#include <string>

#include "camview/cameras/camera_data.h"

namespace camview::cameras_cli {

// Exit statuses: a file that fails to read, has warnings (check) or cannot be written is
// STATUS_FAILED; a command line that does not parse, or an input that cannot be opened at all,
// is STATUS_USAGE.
constexpr int STATUS_OK = 0;
constexpr int STATUS_FAILED = 1;
constexpr int STATUS_USAGE = 2;

// What the commands read, and how.
struct Input {
    std::string path;
    std::string format;  // empty, or a name of --format
    camview::ReadOptions options;
};

// Where the commands write their results and their messages.
struct Output {
    std::ostream& results;
    std::ostream& messages;
};

// The format that --format names (colmap, colmap-text, colmap-binary, nerf, bundler, opencv,
// tum, kitti) for the path; false for another name.
bool formatOfName(const std::string& name, const std::string& path, CameraFormat& format);

// Reads the input into data; on failure gives the status and the message to print.
int readInput(const Input& input, CameraData& data, std::string& message);

int runInfo(const Input& input, bool json, const Output& output);
int runConvert(const Input& input, const std::string& outputPath, const std::string& to,
               const Output& output);
int runCheck(const Input& input, const Output& output);

}  // namespace camview::cameras_cli
