// camview-obj's command-line conventions: -V, help SUB, -q, and --threads within the cores.
#include <gtest/gtest.h>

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

}  // namespace
