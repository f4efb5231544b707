// camview-obj check as a lint: "FILE:LINE: message" on standard output for what the reader reads
// past, status 1 for any finding and 0 for a clean file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

const char* const TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST(CamviewObjLint, CheckNamesEachFindingWithItsFileAndLine) {
    TempFolder folder;
    folder.write("red.mtl", "newmtl red\nKd 1 0 0\n");
    struct Case {
        const char* name;
        std::string text;
        std::string finding;  // after "FILE:"; empty for a clean file
    };
    const Case cases[] = {
        {"clean", std::string("mtllib red.mtl\nusemtl red\n") + TRIANGLE, ""},
        {"empty", "", "1: the file is empty"},
        {"not a number", std::string("v 1 zz 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
         "1: 'zz' is not a number"},
        {"not text", std::string("v 0 0 0\nv 1 0\x01 0\nv 0 1 0\nf 1 2 3\n", 32),
         "2: bytes that are not text"},
        {"missing library", std::string("mtllib none.mtl\n") + TRIANGLE,
         "1: cannot read the material library " + folder.path("none.mtl") +
             ": No such file or directory"},
        {"undefined material",
         std::string("mtllib red.mtl\n") + TRIANGLE + "usemtl blue\nf 1 2 3\n",
         "6: no material library defines the material 'blue'"},
    };
    for (const Case& row : cases) {
        const std::string path = folder.write("lint.obj", row.text);
        const ToolRun run = runTool({"check", path});
        EXPECT_EQ(run.out, row.finding.empty() ? "" : path + ":" + row.finding + "\n") << row.name;
        EXPECT_EQ(run.status, row.finding.empty() ? 0 : 1) << row.name;
    }

    // Random bytes are no model: whatever the reader makes of them, check does not pass them.
    std::mt19937 random(4);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xFF);
    }
    const ToolRun run = runTool({"check", folder.write("noise.obj", noise)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out, "");
    EXPECT_EQ(runTool({"check", folder.path("missing.obj")}).status, 2);
}

// A conversion names on standard error (and info --json under "warnings") what it drops.
TEST(CamviewObjLint, ConvertAndInfoNameWhatTheModelDoesNotKeep) {
    TempFolder folder;
    const std::string path =
        folder.write("rich.obj",
                     "mtllib none.mtl\nv 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\ns 1\n"
                     "usemtl blue\nf 1 2 3\nl 1 2\nl 2 3\np 1\n");
    const std::vector<std::string> warnings = {
        path + ":1: cannot read the material library " + folder.path("none.mtl") +
            ": No such file or directory",
        path + ":6: no material library defines the material 'blue'",
        path + ": 2 \"l\" lines (polylines) are not kept",
        path + ": 1 \"p\" lines (points) are not kept",
        path + ": the vertex colours of \"v\" lines are not kept",
        path + ": the smoothing groups of \"s\" lines are not kept",
    };
    std::string expected;
    for (const std::string& warning : warnings) {
        expected += "camview-obj: warning: " + warning + "\n";
    }
    const ToolRun convert = runTool({"convert", path, folder.path("out.obj")});
    EXPECT_EQ(convert.status, 0);
    EXPECT_EQ(convert.err, expected);
    const ToolRun json = runTool({"info", "--json", path});
    EXPECT_NE(json.out.find("\"warnings\":[\"" + warnings[0]), std::string::npos) << json.out;
    EXPECT_EQ(runTool({"-q", "convert", path, folder.path("out.obj")}).err, "");
}

}  // namespace
