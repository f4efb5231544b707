// camview-obj check as a lint: "FILE:LINE: message" on standard output for what the reader reads
// past, status 1 for any finding and 0 for a clean file.
#include <gtest/gtest.h>

#include <cstdlib>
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
        // Where the reader stops, its message without the file and line it repeats.
        {"index out of range", std::string(TRIANGLE) + "f 1 2 9\n", "5: Bad face index: 9"},
        {"a NUL byte", std::string("v 0 0 0\n\0\n", 10), "2: NUL byte: not OBJ text"},
        {"lines that backslashes continue",
         "v 0 0 \\\n0\nv 1 0 0\r\nv 0 1 0\nmtllib \\\r\nred.mtl\n"
         "f 1 2 3\nusemtl \\\nblue\nf 1 2 3\\",
         "8: no material library defines the material 'blue'"},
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

// A PLY file's findings are where its reader stops: a line of the header or of an ASCII body, the
// file alone in a binary body. Standard input is checked as a file is.
TEST(CamviewObjLint, CheckNamesTheLinesOfPlyFilesAndOfStandardInput) {
    TempFolder folder;
    const std::string header =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string finding;  // after "FILE"
    };
    const Case cases[] = {
        {"clean", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", ""},
        {"header", "ply\nformat ascii 1.0\nelement vertex\n",
         ":3: an element line is not \"element NAME COUNT\""},
        {"ascii row", header + "0 0 0\n1 zz 0\n0 1 0\n3 0 1 2\n",
         ":11: the file ends or breaks off inside the vertex element, in row 2"},
        {"ascii face", header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n",
         ":13: face 1 names vertex 7 of 3"},
        {"binary body",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n"
         "property float y\nproperty float z\nend_header\n\x01\x02",
         ": the file ends or breaks off inside the vertex element, in row 1"},
    };
    for (const Case& row : cases) {
        const std::string path = folder.write("lint.ply", row.bytes);
        const ToolRun run = runTool({"check", path});
        EXPECT_EQ(run.out, row.finding.empty() ? "" : path + row.finding + "\n") << row.name;
        EXPECT_EQ(run.status, row.finding.empty() ? 0 : 1) << row.name;
    }

    const std::string input =
        folder.write("input.obj", "mtllib none.mtl\nv 1 zz 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ToolRun run = runWithInput({"check", "-"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "-:1: cannot read the material library none.mtl: No such file or directory\n"
              "-:2: 'zz' is not a number\n");
}

// check, info and convert read a file once, for the model and for the checks of its lines.
TEST(CamviewObjLint, EachCommandOpensTheFileOnce) {
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    TempFolder folder;
    TempFolder streams;
    const std::string path = folder.write("once.obj", std::string(TRIANGLE) + "l 1 2\n");
    const std::string trace = folder.path("trace");
    // LeakSanitizer cannot run under ptrace: in a sanitizer build the traced program runs without.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    for (const std::vector<std::string>& command : {std::vector<std::string>{"check", path},
                                                    {"info", path},
                                                    {"convert", path, folder.path("out.obj")}}) {
        const ToolRun run = finishTool(
            startTool(command, streams,
                      [&withoutLeakCheck] { setenv("ASAN_OPTIONS", withoutLeakCheck.c_str(), 1); },
                      {"strace", "-f", "-qq", "-o", trace, "-e", "trace=open,openat"}));
        EXPECT_EQ(run.status, 0) << command[0] << ": " << run.err;
        const std::string calls = readWholeFile(trace);
        std::size_t opens = 0;
        for (std::size_t at = calls.find('"' + path + '"'); at != std::string::npos;
             at = calls.find('"' + path + '"', at + 1)) {
            ++opens;
        }
        EXPECT_EQ(opens, 1u) << command[0] << ":\n" << calls;
    }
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

// A weight other than 1 and a third texture coordinate other than 0 are dropped with a word; the
// values the model would keep anyway are not named.
TEST(CamviewObjLint, ConvertNamesWeightsAndThirdTextureCoordinatesItDrops) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string lines;
        std::string warning;  // after "camview-obj: warning: FILE: "; empty for none
    };
    const Case cases[] = {
        {"weights of one", "v 0 0 0 1\nv 1 0 0 1\nv 0 1 0 1.0\nf 1 2 3\n", ""},
        {"a weight", "v 0 0 0 1\nv 1 0 0 0.5\nv 0 1 0\nf 1 2 3\n",
         "the weights (w) of \"v\" lines are not kept"},
        {"third coordinates of 0", std::string(TRIANGLE) + "vt 0 0 0\nvt 1 1 0.0\n", ""},
        {"a third coordinate", std::string(TRIANGLE) + "vt 0 0 0\nvt 1 1 0.25\n",
         "the third coordinates (w) of \"vt\" lines are not kept"},
    };
    for (const Case& row : cases) {
        const std::string path = folder.write("w.obj", row.lines);
        const ToolRun run = runTool({"convert", path, folder.path("out.obj")});
        EXPECT_EQ(run.status, 0) << row.name;
        EXPECT_EQ(run.err, row.warning.empty()
                               ? ""
                               : "camview-obj: warning: " + path + ": " + row.warning + "\n")
            << row.name;
    }
}

}  // namespace
