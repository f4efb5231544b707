// camview-obj: the model library on the command line. Parses the command line with CLI11 and
// runs one subcommand: info, check, smooth, merge or convert.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "camview/model/parallel.h"
#include "camview/version.h"
#include "cli/commands.h"
#include "cli/progress_bar.h"
#include "cli/save_signals.h"

namespace {

// Reads the whole text as a float, or gives false.
bool parseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// Angles of --angle: finite degrees from 0 to 180 ("nan" would convert, and pass a range check).
const CLI::Validator ANGLE_DEGREES(
    [](const std::string& text) -> std::string {
        float degrees = 0.0f;
        if (!parseFloat(text, degrees) || !std::isfinite(degrees) || degrees < 0.0f ||
            degrees > 180.0f) {
            return "the angle must be a number of degrees from 0 to 180, not '" + text + "'";
        }
        return {};
    },
    "", "angle");

// The numbers of the transform steps: "nan" and "inf" would make every coordinate NaN.
const CLI::Validator FINITE(
    [](const std::string& text) -> std::string {
        float value = 0.0f;
        if (!parseFloat(text, value) || !std::isfinite(value)) {
            return "not a finite number: '" + text + "'";
        }
        return {};
    },
    "", "finite");

CLI::Option& addAngle(CLI::App& command, float& degrees, const std::string& description) {
    return *command.add_option("--angle", degrees, description)
                ->type_name("DEGREES")
                ->check(ANGLE_DEGREES);
}

void addTransformOptions(CLI::App& convert, std::vector<TransformStep>& steps) {
    // Each option's callback runs when it is met, so the steps keep the command line's order.
    convert
        .add_option_function<std::vector<float>>(
            "--translate",
            [&steps](const std::vector<float>& offset) {
                steps.push_back({TransformStep::TRANSLATE, offset[0], offset[1], offset[2]});
            },
            "Move by X Y Z")
        ->type_name("X Y Z")
        ->type_size(3)
        ->check(FINITE)
        ->allow_extra_args(false)
        ->trigger_on_parse();
    struct Rotation {
        const char* option;
        const char* axis;
        TransformStep::Kind kind;
    };
    const Rotation rotations[] = {{"--rotate-x", "x", TransformStep::ROTATE_X},
                                  {"--rotate-y", "y", TransformStep::ROTATE_Y},
                                  {"--rotate-z", "z", TransformStep::ROTATE_Z}};
    for (const Rotation& rotation : rotations) {
        convert
            .add_option_function<float>(
                rotation.option,
                [&steps, kind = rotation.kind](float degrees) {
                    steps.push_back({kind, degrees});
                },
                std::string("Rotate by DEGREES about the ") + rotation.axis + " axis")
            ->type_name("DEGREES")
            ->check(FINITE)
            ->trigger_on_parse();
    }
    convert
        .add_option_function<float>(
            "--scale",
            [&steps](float factor) {
                steps.push_back({TransformStep::SCALE, factor});
            },
            "Scale by S")
        ->type_name("S")
        ->check(FINITE)
        ->trigger_on_parse();
}

// The error on one line, then the usage of the subcommand it concerns.
int reportParseError(CLI::App& app, const CLI::ParseError& error) {
    // The usage shows the subcommand as required, which it is (see main).
    app.require_subcommand(1);
    const CLI::App* command = &app;
    for (const CLI::App* chosen : app.get_subcommands()) {
        command = chosen;
    }
    const std::string name =
        command == &app ? app.get_name() : app.get_name() + " " + command->get_name();
    std::cerr << app.get_name() << ": " << error.what() << '\n'
              << CLI::Formatter().make_usage(command, name)
              << "Run with --help for more information.\n";
    return STATUS_USAGE;
}

// Runs the subcommand that the command line chose.
int runCommand(const CLI::App& app, const InfoOptions& info,
               const std::vector<std::string>& checkFiles, const EditOptions& edit,
               const Output& output) {
    const std::string chosen = app.get_subcommands().front()->get_name();
    if (chosen == "info") {
        return runInfo(info, output);
    }
    if (chosen == "check") {
        return runCheck(checkFiles, output);
    }
    if (chosen == "smooth") {
        return runSmooth(edit, output);
    }
    if (chosen == "merge") {
        return runMerge(edit, output);
    }
    return runConvert(edit, output);
}

}  // namespace

// CLI11 throws from its set-up only for a wrongly declared option, a fault of this program that
// std::terminate may report.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    CLI::App app("Reads, checks, smooths, merges and converts Wavefront OBJ files.", "camview-obj");
    app.set_version_flag("-V,--version", "camview-obj " CAMVIEW_VERSION_STRING);
    // While parsing, no subcommand is required, so that an unknown option is reported as such
    // rather than as a missing subcommand; a missing one is reported after.
    app.require_subcommand(0, 1);
    // Options of the program may also follow the subcommand.
    app.fallthrough();
    int readThreads = 0;
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print no warnings and no progress, only errors");
    app.add_option("--threads", readThreads,
                   "Threads that read a large file, at most the cores it may run on (default: "
                   "every core)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096));

    InfoOptions info;
    CLI::App& infoCommand = *app.add_subcommand(
        "info", "Print each file's summary, edge counts, bounding box, size and read time");
    infoCommand.add_option("FILE", info.files, "OBJ or PLY files; - reads standard input")
        ->required();
    addAngle(infoCommand, info.hardEdgeDegrees,
             "Count an edge as hard from this angle between its faces on (default 70)");
    infoCommand.add_flag("--json", info.json, "One JSON object per file, one per line");

    std::vector<std::string> checkFiles;
    CLI::App& checkCommand = *app.add_subcommand(
        "check",
        "Read each file; print FILE:LINE: for what is wrong in it, or the reader's message");
    checkCommand.add_option("FILE", checkFiles, "OBJ or PLY files; - reads standard input")
        ->required();

    std::string helpTopic;
    CLI::App& helpCommand =
        *app.add_subcommand("help", "Print the help of camview-obj, or of one subcommand");
    helpCommand.add_option("SUBCOMMAND", helpTopic, "The subcommand")
        ->check(CLI::IsMember({"info", "check", "smooth", "merge", "convert", "help"}));

    EditOptions edit;
    CLI::App& smoothCommand = *app.add_subcommand(
        "smooth", "Average the normals across edges whose faces meet at less than the angle");
    addAngle(smoothCommand, edit.smoothingDegrees,
             "Average only across edges whose faces meet at less than this angle")
        .required();
    CLI::App& mergeCommand = *app.add_subcommand(
        "merge", "Merge vertices equal in position, normal and texture coordinate");
    CLI::App& convertCommand = *app.add_subcommand(
        "convert", "Transform the geometry in the order the options are given, and save it");
    addTransformOptions(convertCommand, edit.transform);
    convertCommand.add_flag("--no-texcoords", edit.withoutTexCoords,
                            "Leave the texture coordinates out");
    for (CLI::App* command : {&smoothCommand, &mergeCommand, &convertCommand}) {
        command->add_option("IN", edit.input, "OBJ or PLY file to read; - for standard input")
            ->required();
        command
            ->add_option("OUT", edit.output,
                         "File to write: OBJ (with its MTL library beside it), PLY or STL; - "
                         "writes the OBJ text alone to standard output")
            ->required();
        command
            ->add_option_function<int>(
                "--digits", [&edit](int) { edit.sixDigits = true; },
                "Write OBJ numbers with six significant digits, merging values whose texts are "
                "equal (default: the shortest text that reads back to each float)")
            ->type_name("6")
            ->check(CLI::IsMember({6}));
        command
            ->add_option("--mtl", edit.mtlPath,
                         "Where an OBJ output's MTL library goes, or none (default: beside OUT; "
                         "none for - or a device)")
            ->type_name("PATH|none");
        command->add_option("--format", edit.outputFormat, "OUT's format (default: its extension)")
            ->type_name("obj|ply|stl")
            ->check(CLI::IsMember({"obj", "ply", "stl"}));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version are "errors" of status 0 that print their text on standard output.
        if (error.get_exit_code() == 0) {
            app.require_subcommand(1);
            return app.exit(error);
        }
        return reportParseError(app, error);
    }
    if (app.get_subcommands().empty()) {
        return reportParseError(app, CLI::RequiredError("A subcommand"));
    }
    if (helpCommand.parsed()) {
        // The text of --help: the usage shows the subcommand as required, as it is.
        app.require_subcommand(1);
        const CLI::App* topic = helpTopic.empty() ? &app : app.get_subcommand(helpTopic);
        const std::string name =
            helpTopic.empty() ? app.get_name() : app.get_name() + " " + helpTopic;
        std::cout << app.get_formatter()->make_help(topic, name, CLI::AppFormatMode::Normal);
        return STATUS_OK;
    }
    // More threads than cores only take memory and time to start.
    readThreads = std::min(readThreads, static_cast<int>(camview::detail::availableCores()));
    handleSignalsDuringSaves();
    ProgressBar progress(std::cerr, !quiet && isTerminal(STDERR_FILENO));
    const Output output{std::cout, std::cerr, progress, readThreads, quiet};
    // A read that runs out of memory says so itself; a later step (the edge analysis, smoothing,
    // merging, a save) that does ends the program with the same status.
    try {
        return runCommand(app, info, checkFiles, edit, output);
    } catch (const std::bad_alloc&) {
        progress.erase();
        std::cerr << "camview-obj: out of memory\n";
        return STATUS_FAILED;
    }
}
