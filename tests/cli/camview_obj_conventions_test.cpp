// camview-obj's command-line conventions: -V, help SUB, -q, and --threads within the cores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

TEST(CamviewObjConventions, VersionHelpQuietAndThreads) {
    const ToolRun version = runTool({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, runTool({"--version"}).out);
    EXPECT_EQ(version.out.rfind("camview-obj ", 0), 0u) << version.out;

    for (const std::vector<std::string>& pair :
         {std::vector<std::string>{"help"}, {"help", "info"}, {"help", "convert"}}) {
        const ToolRun help = runTool(pair);
        std::vector<std::string> asked(pair.begin() + 1, pair.end());
        asked.emplace_back("--help");
        EXPECT_EQ(help.status, 0) << pair.back();
        EXPECT_EQ(help.out, runTool(asked).out) << pair.back();
    }
    EXPECT_EQ(runTool({"help", "frobnicate"}).status, 2);

    TempFolder folder;
    const std::string odd = folder.write("odd.obj", "v inf 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
    const ToolRun loud = runTool({"check", odd});
    EXPECT_EQ(loud.status, 0);
    EXPECT_NE(loud.err.find("warning: "), std::string::npos) << loud.err;
    for (const char* quiet : {"-q", "--quiet"}) {
        const ToolRun run = runTool({quiet, "check", odd});
        EXPECT_EQ(run.status, 0) << quiet;
        EXPECT_EQ(run.err, "") << quiet;
    }
    // More threads than cores are as many as the cores.
    const ToolRun many = runTool({"--threads", "4096", "info", odd});
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_NE(many.out.find("Triangle Count: 1\n"), std::string::npos);
}

// "-" reads standard input and writes the OBJ text alone to standard output; --mtl says where a
// library goes, or that none does.
TEST(CamviewObjConventions, DashIsStandardInputAndOutputAndMtlSaysWhereTheLibraryGoes) {
    TempFolder folder;
    const std::string triangle =
        folder.write("triangle.obj", "mtllib t.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    folder.write("t.mtl", "newmtl red\nKd 1 0 0\n");

    const ToolRun info = runWithInput({"info", "-"}, triangle);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: -\n===== ObjModel =====\nTriangle Count: 1\n", 0), 0u)
        << info.out;
    EXPECT_EQ(runWithInput({"check", "-"}, folder.write("bad.obj", "f 1 2 3\n")).out,
              "-:1: Bad face index: 1\n");

    const ToolRun convert = runWithInput({"convert", "-", "-"}, triangle);
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_NE(convert.out.find("\nv 1 0 0\n"), std::string::npos) << convert.out;
    EXPECT_EQ(convert.out.find("mtllib"), std::string::npos) << convert.out;
    EXPECT_EQ(runTool({"convert", triangle, "/dev/null"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists("/dev/null.mtl"));

    const std::string out = folder.path("out.obj");
    ASSERT_EQ(runTool({"convert", "--mtl", "none", triangle, out}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path("out.mtl")));
    EXPECT_EQ(readWholeFile(out).find("mtllib"), std::string::npos);
    const std::string library = folder.path("elsewhere.mtl");
    ASSERT_EQ(runTool({"merge", "--mtl", library, triangle, out}).status, 0);
    EXPECT_NE(readWholeFile(out).find("\nmtllib elsewhere.mtl\n"), std::string::npos);
    EXPECT_NE(readWholeFile(library).find("newmtl red\n"), std::string::npos);
}

}  // namespace
