// The subcommands of camview-obj, each run on options already parsed from the command line.
// Each returns the program's exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class ProgressBar;

// Exit statuses: a file that the reader rejects or an output that cannot be written is
// STATUS_FAILED; a command line that does not parse, or an input that cannot be opened at all,
// is STATUS_USAGE.
constexpr int STATUS_OK = 0;
constexpr int STATUS_FAILED = 1;
constexpr int STATUS_USAGE = 2;

// Where the commands write (their results, their messages, the progress of long steps), and
// how they read.
struct Output {
    std::ostream& results;
    std::ostream& messages;
    ProgressBar& progress;
    int readThreads;     // the model's thread setting: 0 for every core
    bool quiet = false;  // -q: no warnings (and no progress bar); errors all the same
};

struct InfoOptions {
    std::vector<std::string> files;
    float hardEdgeDegrees = 70.0f;  // the viewer's threshold
    bool json = false;
};

// One step of convert's transform, applied in the order given on the command line.
struct TransformStep {
    enum Kind { TRANSLATE, ROTATE_X, ROTATE_Y, ROTATE_Z, SCALE };
    Kind kind;
    float x;  // the angle in degrees, the scale factor or the translation's x
    float y = 0.0f;
    float z = 0.0f;
};

struct EditOptions {
    std::string input;
    std::string output;
    float smoothingDegrees = 0.0f;         // smooth only
    std::vector<TransformStep> transform;  // convert only
    bool withoutTexCoords = false;         // convert's --no-texcoords
    std::string outputFormat;              // --format: obj, ply or stl; empty for OUT's extension
    bool sixDigits = false;                // --digits 6: the library's six significant digits
    std::string mtlPath;                   // --mtl: where the library goes, "none" for nowhere
};

int runInfo(const InfoOptions& options, const Output& output);
int runCheck(const std::vector<std::string>& files, const Output& output);
int runSmooth(const EditOptions& options, const Output& output);
int runMerge(const EditOptions& options, const Output& output);
int runConvert(const EditOptions& options, const Output& output);
