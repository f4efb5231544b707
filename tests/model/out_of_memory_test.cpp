// A read that runs out of memory, on one thread or many: it fails with a message and leaves the
// model as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "camview/model/obj_model.h"
#include "model_test_files.h"
#include "support/grid_model.h"
#include "writer_test_support.h"

namespace {

// The bytes of address space the process holds now.
rlim_t addressSpaceNow() {
    std::ifstream status("/proc/self/statm");
    rlim_t pages = 0;
    status >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

TEST(OutOfMemoryTest, AReadThatRunsOutOfMemoryLeavesTheModelAsItWas) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    TempFolder folder;
    const std::string path = folder.write("grid.obj", gridObjText(500));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        expectInChild(
            [&] {
                ObjModel model;
                if (!model.readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "triangle.obj")) {
                    return 3;
                }
                model.setThreadCount(threads);
                const std::string text = readFile(path);
                // Room for the program as it is and a little more, not for the grid's 500,000
                // triangles.
                const rlim_t limit = addressSpaceNow() + (8u << 20);
                const rlimit addressSpace{limit, RLIM_INFINITY};
                setrlimit(RLIMIT_AS, &addressSpace);
                const bool fromFile = model.read(path.c_str());
                const std::string fileMessage = model.getErrorMessage();
                const bool fromText = model.readText(text, "text.obj");
                return require(!fromFile, "the file read") |
                       require(fileMessage == "out of memory reading " + path, fileMessage) |
                       require(!fromText, "the text read") |
                       require(model.getErrorMessage() == "out of memory reading text.obj",
                               model.getErrorMessage()) |
                       require(model.getTriangleCount() == 1, "the model changed");
            },
            false);
    }
}

}  // namespace
