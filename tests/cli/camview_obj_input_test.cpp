// camview-obj on inputs that used to abort, hang or mislead it: too little memory, material
// libraries that are not files or are named many times, control bytes in a file, values that
// are not finite, files without a size.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/grid_model.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

class CamviewObjInput : public ::testing::Test {
  protected:
    TempFolder folder;
    TempFolder streams;
};

// An address-space limit in the child stands for a machine without the memory: the program
// says so with status 1, on one thread and many, and prints no half summary.
TEST_F(CamviewObjInput, OutOfMemoryIsAnErrorWithStatusOne) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    const std::string grid = folder.write("grid.obj", gridObjText(520));
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--threads", "1", "info", grid}, "", "camview-obj: out of memory reading " + grid + "\n"},
        {{"--threads", "4", "info", grid}, "", "camview-obj: out of memory reading " + grid + "\n"},
        {{"info", "--json", grid},
         "{\"file\":\"" + grid + "\",\"error\":\"out of memory reading " + grid + "\"}\n",
         ""},
        {{"convert", grid, folder.path("out.obj")},
         "",
         "camview-obj: out of memory reading " + grid + "\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments[0] + " " + c.arguments[1];
        const ToolRun run = finishTool(startTool(c.arguments, streams, [] {
            // The program itself needs less than half of this; the grid's million triangles
            // need several times more.
            const rlimit addressSpace{28u << 20, 28u << 20};
            setrlimit(RLIMIT_AS, &addressSpace);
        }));
        EXPECT_EQ(run.status, 1) << name << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << name;
        EXPECT_EQ(run.err, c.err) << name;
    }
    EXPECT_FALSE(fs::exists(folder.path("out.obj")));
}

const char* const TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// A file's bytes reach the terminal only escaped: in the reader's message on standard output
// (check) or standard error (the others), and in the names that info's summary lists.
TEST_F(CamviewObjInput, ControlBytesFromAFileAreShownEscaped) {
    const std::string bad = folder.write("esc.obj", std::string(TRIANGLE) + "f 1 2 \x1b]2;X\x07\n");
    const std::string escaped = "Bad face index in " + bad + " line 4: \\x1b]2;X\\x07";
    const ToolRun check = runTool({"check", bad});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, bad + ":4: Bad face index: \\x1b]2;X\\x07\n");
    const ToolRun convert = runTool({"convert", bad, folder.path("out.obj")});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.err, "camview-obj: " + escaped + "\n");

    const std::string named =
        folder.write("named.obj", std::string(TRIANGLE) + "g \x1b[2Jwiped\nf 1 2 3\n");
    const ToolRun info = runTool({"info", named});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("    Group Name: \\x1b[2Jwiped\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find('\x1b'), std::string::npos) << info.out;
}

// A library that is not a regular file is named in a warning on standard error (and in info's
// JSON) while the model reads without it; one named a thousand times is read once.
TEST_F(CamviewObjInput, MaterialLibrariesThatAreNoFilesWarnAndRepeatedOnesAreReadOnce) {
    fs::create_directory(folder.path("folder.mtl"));
    ASSERT_EQ(mkfifo(folder.path("fifo.mtl").c_str(), 0600), 0);
    for (const char* library : {"folder.mtl", "fifo.mtl"}) {
        const std::string obj = folder.write(
            "model.obj", "mtllib " + std::string(library) + "\n" + TRIANGLE + "f 1 2 3\n");
        const std::string warning = "The MTL library " + folder.path(library) +
                                    " is not a regular file; its materials are not read.";
        const ToolRun check = runTool({"check", obj});
        EXPECT_EQ(check.status, 0) << library;
        EXPECT_EQ(check.out, "") << library;
        EXPECT_EQ(check.err, "camview-obj: warning: " + warning + "\n") << library;
        const ToolRun json = runTool({"info", "--json", obj});
        EXPECT_NE(json.out.find(",\"warnings\":[\"" + warning + "\"]}"), std::string::npos)
            << library << ": " << json.out;
    }

    folder.write("lib.mtl", "newmtl red\nKd 1 0 0\n");
    std::string repeated;
    for (int i = 0; i < 1000; ++i) {
        repeated += "mtllib lib.mtl\n";
    }
    const std::string obj =
        folder.write("repeated.obj", repeated + TRIANGLE + "usemtl red\nf 1 2 3\n");
    ASSERT_EQ(runTool({"convert", obj, folder.path("out.obj")}).status, 0);
    const std::string library = readWholeFile(folder.path("out.mtl"));
    EXPECT_EQ(library.find("newmtl red"), library.rfind("newmtl red"))
        << library.size() << " bytes";
}

// Values that read as infinite or NaN are kept, with a warning; a transform that turns finite
// values into such fails and leaves OUT as it was.
TEST_F(CamviewObjInput, ValuesThatAreNotFiniteAreReportedAndNeverSavedAsASuccess) {
    const std::string odd =
        folder.write("odd.obj", "v 1e400 0 0\nv nan 1 0\nv 0 1 -inf\nf 1 2 3\n");
    const std::string warning =
        "camview-obj: warning: " + odd +
        " holds 3 coordinates that are not finite numbers (infinite or NaN)\n";
    for (const char* command : {"check", "info"}) {
        const ToolRun run = runTool({command, odd});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.err, warning) << command;
    }

    const std::string good =
        folder.write("good.obj", std::string(TRIANGLE) + "vn 0 0 1\nf 1//1 2//1 3//1\n");
    const std::string out = folder.write("out.obj", "old obj\n");
    struct Case {
        std::vector<std::string> steps;
        int status;
    };
    const Case cases[] = {
        {{"--scale", "1e20", "--scale", "1e20"}, 1},
        {{"--translate", "3e38", "0", "0", "--translate", "3e38", "0", "0"}, 1},
        {{"--scale", "1e20"}, 0},
    };
    for (const Case& c : cases) {
        folder.write("out.obj", "old obj\n");
        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
        arguments.insert(arguments.end(), {good, out});
        const ToolRun run = runTool(arguments);
        const std::string name = c.steps[0] + " " + c.steps[1];
        EXPECT_EQ(run.status, c.status) << name << ": " << run.err;
        if (c.status != 0) {
            EXPECT_EQ(run.err,
                      "camview-obj: the transform makes coordinates that are not finite "
                      "numbers; " +
                          out + " is not written\n")
                << name;
            EXPECT_EQ(readWholeFile(out), "old obj\n") << name;
        } else {
            EXPECT_EQ(readWholeFile(out).find("inf"), std::string::npos) << name;
        }
    }
}

// A file without a size (a device, a pipe) has none in info's report, rather than 2^64 - 1.
TEST_F(CamviewObjInput, AFileWithoutASizeHasNoneInTheReport) {
    const ToolRun json = runTool({"info", "--json", "/dev/null"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find(",\"fileSize\":null,"), std::string::npos) << json.out;
    const ToolRun text = runTool({"info", "/dev/null"});
    EXPECT_NE(text.out.find("\nfile size: unknown\n"), std::string::npos) << text.out;
}

}  // namespace
