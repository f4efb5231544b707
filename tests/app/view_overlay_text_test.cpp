// The overlay's lines about the view the main view looks through, on maupertuis's 00.jpg, whose
// centre -Rᵀt was worked out from its images.txt line by a short script; and the progress line.
#include "app/view_overlay_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/main_view_lens.h"
#include "app/matrices_panel_text.h"
#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

TEST(ViewOverlayTextTest, TheSelectedViewsLinesGiveItsCameraCentreAndErrors) {
    ViewerOptions options;
    options.dataPath = CAMVIEW_EXAMPLES_DATA "/maupertuis";
    std::ostringstream err;
    ASSERT_TRUE(loadWorldData(options, err)) << err.str();
    EXPECT_EQ(err.str(), "");
    stepSelectedView(1);
    ASSERT_TRUE(isViewSelected());
    char line[VIEW_LINE_CAPACITY];
    const char* const expected[] = {"view 1 / 4: 00.jpg", "camera 1: SIMPLE_PINHOLE, 1919 x 1079",
                                    "fx 1847.530  fy 1847.530  cx 959.500  cy 539.500",
                                    "distortion: none", "centre: (-3.453, 2.279, 0.308)"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(formatViewLine(i, line, sizeof line), expected[i]) << "line " << i;
    }
    const std::string errors = formatViewLine(5, line, sizeof line);
    EXPECT_EQ(errors.rfind("reprojection: mean 0.", 0), 0u) << errors;
    EXPECT_NE(errors.find(" px, largest "), std::string::npos) << errors;

    // The matrices panel adds K with the file's numbers.
    EXPECT_EQ(matricesPanelLineCount(), MATRICES_PANEL_LINE_COUNT + INTRINSICS_LINE_COUNT);
    char panel[MATRICES_PANEL_LINE_CAPACITY];
    EXPECT_STREQ(formatMatricesPanelLine(MATRICES_PANEL_LINE_COUNT + 1, panel, sizeof panel),
                 "    1847.530      0.000    959.500");
    EXPECT_STREQ(formatMatricesPanelLine(MATRICES_PANEL_LINE_COUNT + 3, panel, sizeof panel),
                 "       0.000      0.000      1.000");

    // PageDown wraps round in the names' order; Home leaves the panel as it was.
    stepSelectedView(-1);
    EXPECT_STREQ(formatViewLine(0, line, sizeof line), "view 4 / 4: 03.jpg");
    returnToFreeCamera();
    EXPECT_FALSE(isViewSelected());
    EXPECT_EQ(matricesPanelLineCount(), MATRICES_PANEL_LINE_COUNT);
}

// While "u" shows the photograph undistorted, the error line says it is measured through the lens.
TEST(ViewOverlayTextTest, TheErrorLineSaysSoWhileThePhotographIsUndistorted) {
    ViewerOptions options;
    options.dataPath = CAMVIEW_EXAMPLES_DATA "/maupertuis";
    std::ostringstream err;
    ASSERT_TRUE(loadWorldData(options, err)) << err.str();
    stepSelectedView(1);
    char line[VIEW_LINE_CAPACITY];
    const std::string plain = formatViewLine(5, line, sizeof line);
    ASSERT_TRUE(applyLensKey('u'));
    const std::string undistorted = formatViewLine(5, line, sizeof line);
    ASSERT_TRUE(applyLensKey('u'));
    EXPECT_EQ(formatViewLine(5, line, sizeof line), plain);
    EXPECT_EQ(undistorted, "reprojection through the lens" + plain.substr(plain.find(':')));
    returnToFreeCamera();
}

TEST(ViewOverlayTextTest, TheProgressLineGoesOnceEveryPhotographIsIn) {
    char line[VIEW_LINE_CAPACITY];
    EXPECT_STREQ(formatPhotoProgress(1, 4, line, sizeof line), "photographs: 1 / 4");
    EXPECT_STREQ(formatPhotoProgress(4, 4, line, sizeof line), "");
    EXPECT_STREQ(formatPhotoProgress(0, 0, line, sizeof line), "");
}

}  // namespace
