// Tests of the viewer's edge analysis: the start-up calls fill the viewer's lists from cameraModel
// and print the three counts on standard output.
#include "app/edge_analysis.h"

#include <gtest/gtest.h>

#include "app/camera_model.h"
#include "support/edge_analysis_fixtures.h"

namespace {

TEST(ViewerEdgeAnalysisTest, StartUpFunctionsFillTheGlobalListsFromTheCameraModel) {
    ASSERT_TRUE(readObjText(cameraModel, "camera_model_cube", CUBE));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(buildTriangles().size(), 12u);
    buildEdges();
    selectHardEdges(70);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "triangles: 12\n" + countsText(12, 18, 12));
    EXPECT_EQ(edges.size(), 18u);
    EXPECT_EQ(hardEdges.size(), 12u);
    EXPECT_EQ(findReverseEdge(0, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(findReverseEdge(0, 0, 0, 0, 1, 0), -1);
}

}  // namespace
