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

}  // namespace
