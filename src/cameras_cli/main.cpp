// camview-cameras: the camera-data library on the command line. Parses the command line with
// CLI11 and runs one subcommand: info, convert or check.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cameras_cli/commands.h"
#include "camview/version.h"

namespace {

using camview::cameras_cli::Input;
using camview::cameras_cli::STATUS_USAGE;

const std::vector<std::string> FORMAT_NAMES{"colmap",  "colmap-text", "colmap-binary", "nerf",
                                            "bundler", "opencv",      "tum",           "kitti"};

// The options every subcommand reads its input with.
void addInputOptions(CLI::App& command, Input& input, std::vector<double>& camera) {
    command.add_option("--format", input.format, "The input's format, when not recognised")
        ->type_name("F")
        ->check(CLI::IsMember(FORMAT_NAMES));
    command.add_option("--images", input.options.imageFolder, "Where COLMAP's images are")
        ->type_name("DIR");
    command
        .add_option("--camera", camera,
                    "The camera of a TUM or KITTI trajectory (default 640 480 320 320 320 240)")
        ->type_name("W H FX FY CX CY")
        ->expected(6)
        ->check(CLI::PositiveNumber);
}

// --camera's six numbers as the trajectories' pinhole: whole positive sizes, positive focal
// lengths.
bool setTrajectoryCamera(const std::vector<double>& values, Input& input, std::string& error) {
    if (values.empty()) {
        return true;
    }
    if (values[0] != std::floor(values[0]) || values[1] != std::floor(values[1]) ||
        values[0] > 1048576 || values[1] > 1048576) {
        error = "--camera: the width and height must be whole numbers of pixels";
        return false;
    }
    camview::Intrinsics& camera = input.options.trajectoryCamera;
    camera.width = static_cast<std::uint32_t>(values[0]);
    camera.height = static_cast<std::uint32_t>(values[1]);
    camera.fx = values[2];
    camera.fy = values[3];
    camera.cx = values[4];
    camera.cy = values[5];
    return true;
}

// The error on one line, then the usage of the subcommand it concerns.
int reportParseError(CLI::App& app, const std::string& message) {
    // The usage shows the subcommand as required, which it is (see main).
    app.require_subcommand(1);
    const CLI::App* command = &app;
    for (const CLI::App* chosen : app.get_subcommands()) {
        command = chosen;
    }
    const std::string name =
        command == &app ? app.get_name() : app.get_name() + " " + command->get_name();
    std::cerr << app.get_name() << ": " << message << '\n'
              << CLI::Formatter().make_usage(command, name)
              << "Run with --help for more information.\n";
    return STATUS_USAGE;
}

}  // namespace

// CLI11 throws from its set-up only for a wrongly declared option, a fault of this program that
// std::terminate may report.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    CLI::App app(
        "Reads, checks and converts the cameras of COLMAP models, NeRF transforms.json, "
        "Bundler, OpenCV calibrations and TUM or KITTI trajectories.",
        "camview-cameras");
    app.set_version_flag("--version", "camview-cameras " CAMVIEW_VERSION_STRING);
    // While parsing, no subcommand is required, so that an unknown option is reported as such
    // rather than as a missing subcommand; a missing one is reported after.
    app.require_subcommand(0, 1);

    Input input;
    std::vector<double> camera;
    bool json = false;
    CLI::App& infoCommand = *app.add_subcommand(
        "info", "Print the cameras and each view's centre, or everything as one JSON object");
    infoCommand.add_flag("--json", json, "One JSON object");
    CLI::App& checkCommand =
        *app.add_subcommand("check", "Read the data; print its warnings, or why it cannot be read");
    for (CLI::App* command : {&infoCommand, &checkCommand}) {
        command->add_option("PATH", input.path, "A camera file, or a COLMAP model's folder")
            ->required();
    }
    std::string outputPath;
    std::string to;
    CLI::App& convertCommand = *app.add_subcommand(
        "convert", "Write the data as a COLMAP model (a folder) or a transforms.json");
    convertCommand.add_option("IN", input.path, "A camera file, or a COLMAP model's folder")
        ->required();
    convertCommand.add_option("OUT", outputPath, "The COLMAP folder or the .json to write")
        ->required();
    convertCommand.add_option("--to", to, "The format to write")
        ->type_name("colmap-text|colmap-binary|nerf")
        ->check(CLI::IsMember({"colmap-text", "colmap-binary", "nerf"}))
        ->required();
    for (CLI::App* command : {&infoCommand, &checkCommand, &convertCommand}) {
        addInputOptions(*command, input, camera);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version are "errors" of status 0 that print their text on standard output.
        if (error.get_exit_code() == 0) {
            app.require_subcommand(1);
            return app.exit(error);
        }
        return reportParseError(app, error.what());
    }
    if (app.get_subcommands().empty()) {
        return reportParseError(app, CLI::RequiredError("A subcommand").what());
    }
    std::string cameraError;
    if (!setTrajectoryCamera(camera, input, cameraError)) {
        return reportParseError(app, cameraError);
    }
    const camview::cameras_cli::Output output{std::cout, std::cerr};
    if (infoCommand.parsed()) {
        return runInfo(input, json, output);
    }
    if (checkCommand.parsed()) {
        return runCheck(input, output);
    }
    return runConvert(input, outputPath, to, output);
}
