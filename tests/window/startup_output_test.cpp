// What camview prints at start-up, before any window exists: run without a display, the real
// program writes the model summary and the edge counts, then ends with the toolkit's error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "window_harness.h"

namespace {

const char* const SHIPPED_MODEL_OUTPUT = R"(===== ObjModel =====
Triangle Count: 368
   Index Count: 1104
  Bounding Box: (-0.750, -0.500, -0.850) - (0.750, 0.720, 0.300)
   Group Count: 5
Material Count: 4
  Vertex Count: 400
  Normal Count: 400
TexCoord Count: 0

[Group 0]
    Group Name: body
 Material Name: body
   Index Count: 36
  Index Offset: 0

[Group 1]
    Group Name: viewfinder
 Material Name: body
   Index Count: 36
  Index Offset: 36

[Group 2]
    Group Name: lens
 Material Name: lens
   Index Count: 666
  Index Offset: 72

[Group 3]
    Group Name: glass
 Material Name: glass
   Index Count: 90
  Index Offset: 738

[Group 4]
    Group Name: button
 Material Name: button
   Index Count: 276
  Index Offset: 828

[Material 0]
     Name: body
  Texture: 
  Ambient: (0.05, 0.05, 0.05, 1)
  Diffuse: (0.2, 0.2, 0.22, 1)
 Specular: (0.3, 0.3, 0.3, 1)
Shininess: 32

[Material 1]
     Name: lens
  Texture: 
  Ambient: (0.02, 0.02, 0.02, 1)
  Diffuse: (0.05, 0.05, 0.05, 1)
 Specular: (0.5, 0.5, 0.5, 1)
Shininess: 64

[Material 2]
     Name: glass
  Texture: 
  Ambient: (0.05, 0.08, 0.1, 0.6)
  Diffuse: (0.3, 0.45, 0.6, 0.6)
 Specular: (1, 1, 1, 0.6)
Shininess: 128

[Material 3]
     Name: button
  Texture: 
  Ambient: (0.1, 0.1, 0.1, 1)
  Diffuse: (0.75, 0.75, 0.78, 1)
 Specular: (0.9, 0.9, 0.9, 1)
Shininess: 96

triangles: 368
Edge Count: 552
Hard Edges Count: 200
)";

// No camera.obj: an empty model, whose box is the zeros a model starts with, and no edges.
const char* const MISSING_MODEL_OUTPUT = R"(===== ObjModel =====
Triangle Count: 0
   Index Count: 0
  Bounding Box: (0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)
   Group Count: 0
Material Count: 0
  Vertex Count: 0
  Normal Count: 0
TexCoord Count: 0

triangles: 0
Edge Count: 0
Hard Edges Count: 0
)";

TEST(StartupOutputTest, PrintsSummaryAndEdgeCountsBeforeTheWindowOpens) {
    struct Row {
        const char* name;
        bool withModel;
        const char* output;
    };
    const Row rows[] = {
        {"shipped camera model", true, SHIPPED_MODEL_OUTPUT},
        {"no camera.obj", false, MISSING_MODEL_OUTPUT},
    };
    for (const Row& row : rows) {
        WindowSession session;
        const std::string folder = session.makeRunFolder("run", row.withModel);
        // Without DISPLAY the toolkit cannot open a window and ends the program.
        ASSERT_TRUE(session.startViewer(folder)) << row.name;
        int status = -1;
        ASSERT_TRUE(session.viewer().waitForExit(30000, status)) << row.name;
        EXPECT_EQ(session.viewerOutput(), row.output) << row.name;
        EXPECT_EQ(status, 1) << row.name;
        EXPECT_NE(session.viewerErrors().find("failed to open display"), std::string::npos)
            << row.name << ": " << session.viewerErrors();
    }
}

}  // namespace
