// Tests of the viewer's edge analysis: the start-up calls fill the viewer's lists from cameraModel
// and print the three counts on standard output.
#include "app/edge_analysis.h"

#include <gtest/gtest.h>

#include "app/scene.h"

namespace {

// A closed, consistently wound unit cube of 12 triangles.
const char* const CUBE = R"(v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 4 3
f 1 3 2
f 5 6 7
f 5 7 8
f 1 2 6
f 1 6 5
f 2 3 7
f 2 7 6
f 3 4 8
f 3 8 7
f 4 1 5
f 4 5 8
)";

TEST(ViewerEdgeAnalysisTest, StartUpFunctionsFillTheGlobalListsFromTheCameraModel) {
    ASSERT_TRUE(cameraModel.readText(CUBE, "camera_model_cube.obj"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(buildTriangles().size(), 12u);
    buildEdges();
    selectHardEdges(70);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "triangles: 12\ntriangles: 12\nEdge Count: 18\nHard Edges Count: 12\n");
    EXPECT_EQ(edges.size(), 18u);
    EXPECT_EQ(hardEdges.size(), 12u);
    EXPECT_EQ(findReverseEdge(0, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(findReverseEdge(0, 0, 0, 0, 1, 0), -1);
}

}  // namespace
