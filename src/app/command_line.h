// The viewer's command line: the camera data, scene model and options it names, read with CLI11,
// and the toolkit's own options set apart for glutInit. No window here.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Which way is up in the data's world: an axis, or the data's own suggestion (+y without one).
enum class UpChoice { AUTO, X, Y, Z, NEGATIVE_X, NEGATIVE_Y, NEGATIVE_Z };

struct ViewerOptions {
    std::string dataPath;      // camera data, any format the camera-data library reads
    std::string scenePath;     // a model of the photographed world (OBJ)
    std::string pointsPath;    // a point cloud
    std::string format;        // the camera data's format, when not recognised from the path
    std::string imagesFolder;  // where the data's image names are looked for first
    UpChoice up = UpChoice::AUTO;
    // glutInit's view of the command line: the program's name and the toolkit's own options.
    std::vector<std::string> toolkitArguments;

    // Whether the command line asks for anything beyond the plain program.
    bool showsData() const {
        return !dataPath.empty() || !scenePath.empty() || !pointsPath.empty();
    }
};

// What start-up does after reading the command line.
enum class CommandLineOutcome { RUN, EXIT_SUCCESS_NOW, EXIT_FAILURE_NOW };

// Reads argv into options. --help and --version print on out; a bad command line prints one
// line on err. The toolkit's options (-display NAME, -geometry WxH+X+Y, -direct, -indirect,
// -iconic, -gldebug, -sync) pass through to toolkitArguments untouched.
CommandLineOutcome parseCommandLine(int argc, const char* const* argv, ViewerOptions& options,
                                    std::ostream& out, std::ostream& err);
