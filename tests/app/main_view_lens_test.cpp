// The main view's lens keys: "l" cycles the lenses and back to none without a selected view, the
// coefficient keys step k1 and k2, the warp grid is there only for a perspective view through a
// lens, and the matrices panel names the lens and its formula while one is on.
#include "app/main_view_lens.h"

#include <gtest/gtest.h>

#include <string>

#include "app/matrices_panel_text.h"
#include "app/projection.h"

namespace {

std::string panelLine(int line) {
    char buffer[MATRICES_PANEL_LINE_CAPACITY];
    return formatMatricesPanelLine(line, buffer, sizeof buffer);
}

TEST(MainViewLensTest, KeysCycleTheLensesAndTheirCoefficientsShowInThePanel) {
    const Matrix4 perspective = projectionMatrixFor({}, 1.5f, 10);
    ProjectionSettings orthographicSettings;
    orthographicSettings.orthographic = true;
    const Matrix4 orthographic = projectionMatrixFor(orthographicSettings, 1.5f, 10);

    EXPECT_EQ(mainViewLensChoice(), LensChoice::NONE);
    EXPECT_EQ(mainViewWarpGrid(perspective), nullptr);
    EXPECT_EQ(matricesPanelLineCount(), MATRICES_PANEL_LINE_COUNT);
    EXPECT_FALSE(applyLensKey('a'));

    ASSERT_TRUE(applyLensKey('l'));
    EXPECT_EQ(mainViewLensChoice(), LensChoice::BARREL);
    EXPECT_NE(mainViewWarpGrid(perspective), nullptr);
    EXPECT_EQ(mainViewWarpGrid(orthographic), nullptr);
    ASSERT_EQ(matricesPanelLineCount(), MATRICES_PANEL_LINE_COUNT + LENS_LINE_COUNT);
    EXPECT_EQ(panelLine(MATRICES_PANEL_LINE_COUNT), "Lens RADIAL k1 -0.25 k2 0");
    // The 100 degree view at aspect 1.5: half-diagonal tan 50° * sqrt(3.25), over 1 + k1 = 0.75.
    EXPECT_EQ(panelLine(MATRICES_PANEL_LINE_COUNT + 1),
              "r_d = r (1 + k1 r^2 + k2 r^4), r in 2.865");

    ASSERT_TRUE(applyLensKey('k'));
    ASSERT_TRUE(applyLensKey(';'));
    EXPECT_EQ(panelLine(MATRICES_PANEL_LINE_COUNT), "Lens RADIAL k1 -0.2 k2 -0.05");
    ASSERT_TRUE(applyLensKey('j'));
    ASSERT_TRUE(applyLensKey('\''));
    EXPECT_EQ(panelLine(MATRICES_PANEL_LINE_COUNT), "Lens RADIAL k1 -0.25 k2 0");

    ASSERT_TRUE(applyLensKey('l'));
    EXPECT_EQ(mainViewLensChoice(), LensChoice::PINCUSHION);
    ASSERT_TRUE(applyLensKey('l'));
    EXPECT_EQ(mainViewLensChoice(), LensChoice::FISHEYE);
    EXPECT_NE(mainViewWarpGrid(perspective), nullptr);
    EXPECT_EQ(panelLine(MATRICES_PANEL_LINE_COUNT), "Lens OPENCV_FISHEYE k1 0 k2 0 k3 0 k4 0");
    // Without a selected view there is no data camera's lens: back to none.
    ASSERT_TRUE(applyLensKey('l'));
    EXPECT_EQ(mainViewLensChoice(), LensChoice::NONE);
    EXPECT_EQ(mainViewWarpGrid(perspective), nullptr);
    EXPECT_EQ(matricesPanelLineCount(), MATRICES_PANEL_LINE_COUNT);
}

}  // namespace
