// Reads the viewer's command line with CLI11 after setting the toolkit's options apart.
#include "app/command_line.h"

#include <cstring>
#include <map>
#include <ostream>

#include <CLI/CLI.hpp>

#include "camview/version.h"

namespace {

// freeglut's options, with whether each takes a value: glutInit removes them from the command
// line it is given, so they are kept for it and hidden from the viewer's own parser.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption TOOLKIT_OPTIONS[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false}};

const ToolkitOption* findToolkitOption(const char* argument) {
    for (const ToolkitOption& option : TOOLKIT_OPTIONS) {
        if (std::strcmp(option.name, argument) == 0) {
            return &option;
        }
    }
    return nullptr;
}

// Splits argv into the toolkit's arguments (the program's name first) and the viewer's own.
void separateToolkitArguments(int argc, const char* const* argv, ViewerOptions& options,
                              std::vector<std::string>& own) {
    options.toolkitArguments.assign(1, argc > 0 ? argv[0] : "camview");
    for (int i = 1; i < argc; ++i) {
        const ToolkitOption* option = findToolkitOption(argv[i]);
        if (option == nullptr) {
            own.emplace_back(argv[i]);
            continue;
        }
        options.toolkitArguments.emplace_back(argv[i]);
        if (option->takesValue && i + 1 < argc) {
            options.toolkitArguments.emplace_back(argv[++i]);
        }
    }
}

const std::map<std::string, UpChoice> UP_NAMES = {
    {"auto", UpChoice::AUTO},    {"x", UpChoice::X},           {"y", UpChoice::Y},
    {"z", UpChoice::Z},          {"-x", UpChoice::NEGATIVE_X}, {"-y", UpChoice::NEGATIVE_Y},
    {"-z", UpChoice::NEGATIVE_Z}};

void declareOptions(CLI::App& app, ViewerOptions& options) {
    app.set_version_flag("--version", "camview " CAMVIEW_VERSION_STRING);
    app.add_option("DATA", options.dataPath,
                   "Camera data: a COLMAP model folder, a transforms.json, a bundle.out, an OpenCV "
                   "calibration file, a TUM or KITTI trajectory");
    app.add_option("--model", options.scenePath, "A model of the world the cameras saw (OBJ)")
        ->type_name("SCENE");
    app.add_option("--points", options.pointsPath, "A point cloud to draw with the data")
        ->type_name("FILE");
    app.add_option("--format", options.format,
                   "The camera data's format when its path does not tell it")
        ->type_name("F")
        ->check(CLI::IsMember({"colmap", "nerf", "bundler", "opencv", "tum", "kitti"}));
    app.add_option("--images", options.imagesFolder,
                   "The folder where the data's image names are looked for first")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--up", [&options](const std::string& name) { options.up = UP_NAMES.at(name); },
           "The data's up axis, turned to the grid's normal (default auto: the data's "
           "suggestion, else y)")
        ->type_name("x|y|z|-x|-y|-z|auto")
        ->check(CLI::IsMember({"x", "y", "z", "-x", "-y", "-z", "auto"}));
}

}  // namespace

// CLI11 throws from its set-up only for a wrongly declared option, a fault of this program.
CommandLineOutcome parseCommandLine(int argc, const char* const* argv, ViewerOptions& options,
                                    std::ostream& out, std::ostream& err) {
    std::vector<std::string> own;
    separateToolkitArguments(argc, argv, options, own);
    CLI::App app(
        "Shows how a camera sees the world, and the cameras of real camera data with "
        "their photographs.",
        "camview");
    declareOptions(app, options);
    // "-x" and the like are values of --up, not options.
    app.allow_extras(false);
    std::vector<std::string> reversed(own.rbegin(), own.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            // Help and version are "errors" of status 0 whose text goes to standard output.
            app.exit(error, out, err);
            return CommandLineOutcome::EXIT_SUCCESS_NOW;
        }
        err << "camview: " << error.what() << " (camview --help lists the options)\n";
        return CommandLineOutcome::EXIT_FAILURE_NOW;
    }
    return CommandLineOutcome::RUN;
}
