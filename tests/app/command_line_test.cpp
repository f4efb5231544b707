// The viewer's command line: what each argument list starts, the one-line errors, and the
// toolkit's options kept for glutInit.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    CommandLineOutcome outcome;
    ViewerOptions options;
    std::string out;
    std::string err;
};

Parsed parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "camview");
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.outcome = parseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                                      parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(CommandLineTest, NoArgumentRunsThePlainProgram) {
    const Parsed parsed = parse({});
    EXPECT_EQ(parsed.outcome, CommandLineOutcome::RUN);
    EXPECT_FALSE(parsed.options.showsData());
    EXPECT_EQ(parsed.options.toolkitArguments, std::vector<std::string>{"camview"});
    EXPECT_EQ(parsed.out + parsed.err, "");
}

TEST(CommandLineTest, ReadsTheDataTheSceneAndTheOptions) {
    const Parsed parsed = parse({"--model", "roof.obj", "sparse/0", "--format", "colmap",
                                 "--images", "photos", "--points", "fused.ply", "--up", "-z"});
    ASSERT_EQ(parsed.outcome, CommandLineOutcome::RUN) << parsed.err;
    EXPECT_EQ(parsed.options.dataPath, "sparse/0");
    EXPECT_EQ(parsed.options.scenePath, "roof.obj");
    EXPECT_EQ(parsed.options.pointsPath, "fused.ply");
    EXPECT_EQ(parsed.options.format, "colmap");
    EXPECT_EQ(parsed.options.imagesFolder, "photos");
    EXPECT_EQ(parsed.options.up, UpChoice::NEGATIVE_Z);
    EXPECT_TRUE(parsed.options.showsData());
}

TEST(CommandLineTest, UpNamesEveryAxis) {
    const struct {
        const char* name;
        UpChoice up;
    } rows[] = {{"auto", UpChoice::AUTO},     {"x", UpChoice::X},
                {"y", UpChoice::Y},           {"z", UpChoice::Z},
                {"-x", UpChoice::NEGATIVE_X}, {"-y", UpChoice::NEGATIVE_Y}};
    for (const auto& row : rows) {
        const Parsed parsed = parse({"--up", row.name, "data"});
        EXPECT_EQ(parsed.outcome, CommandLineOutcome::RUN) << row.name << ": " << parsed.err;
        EXPECT_EQ(parsed.options.up, row.up) << row.name;
    }
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWell) {
    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.outcome, CommandLineOutcome::EXIT_SUCCESS_NOW);
    EXPECT_EQ(version.out, "camview " CAMVIEW_VERSION "\n");
    const Parsed help = parse({"--help"});
    EXPECT_EQ(help.outcome, CommandLineOutcome::EXIT_SUCCESS_NOW);
    EXPECT_NE(help.out.find("Usage: camview [OPTIONS] [DATA]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--model SCENE"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST(CommandLineTest, ABadCommandLineGetsOneLineOnStandardError) {
    const struct {
        std::vector<const char*> arguments;
        const char* message;
    } rows[] = {
        {{"--bogus"}, "camview: The following argument was not expected: --bogus"},
        {{"one", "two"}, "camview: The following argument was not expected: two"},
        {{"--up", "w"}, "camview: --up: w not in {x,y,z,-x,-y,-z,auto}"},
        {{"--format", "ply", "data"}, "camview: --format: ply not in"},
        {{"--model"}, "camview: --model: 1 required"},
    };
    for (const auto& row : rows) {
        const Parsed parsed = parse(row.arguments);
        EXPECT_EQ(parsed.outcome, CommandLineOutcome::EXIT_FAILURE_NOW) << row.message;
        EXPECT_EQ(parsed.err.rfind(row.message, 0), 0u) << parsed.err;
        EXPECT_EQ(parsed.err.find('\n'), parsed.err.size() - 1) << parsed.err;
        EXPECT_EQ(parsed.out, "") << row.message;
    }
}

TEST(CommandLineTest, TheToolkitsOptionsPassToItUntouched) {
    const Parsed parsed =
        parse({"-display", ":7", "data", "-geometry", "640x480+0+0", "-sync", "--model", "a.obj"});
    ASSERT_EQ(parsed.outcome, CommandLineOutcome::RUN) << parsed.err;
    EXPECT_EQ(parsed.options.toolkitArguments,
              (std::vector<std::string>{"camview", "-display", ":7", "-geometry", "640x480+0+0",
                                        "-sync"}));
    EXPECT_EQ(parsed.options.dataPath, "data");
    EXPECT_EQ(parsed.options.scenePath, "a.obj");
}

}  // namespace
