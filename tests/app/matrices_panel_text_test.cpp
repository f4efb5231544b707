// The matrices panel's text: every line at start-up, and the lines that follow an orthographic
// projection and a turned, rolled camera.
#include "app/matrices_panel_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/camera.h"
#include "app/scene.h"
#include "app/view_settings.h"

namespace {

std::vector<std::string> panelLines() {
    std::vector<std::string> lines;
    char buffer[MATRICES_PANEL_LINE_CAPACITY];
    for (int i = 0; i < MATRICES_PANEL_LINE_COUNT; ++i) {
        lines.emplace_back(formatMatricesPanelLine(i, buffer, sizeof buffer));
    }
    return lines;
}

class MatricesPanelTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setWindowSize(1200, 800);
        resetViewSettings();
        resetCamera();
    }
    void TearDown() override {
        resetViewSettings();
        resetCamera();
    }
};

TEST_F(MatricesPanelTextTest, StartUpLines) {
    const std::vector<std::string> expected = {
        "Rows as on paper; stored column-major, m[4c+r]",
        "View matrix (world to eye)",
        "      1.0000     0.0000     0.0000     0.0000",
        "      0.0000     1.0000     0.0000     0.0000",
        "      0.0000     0.0000     1.0000   -10.0000",
        "      0.0000     0.0000     0.0000     1.0000",
        "Projection matrix (eye to clip)",
        "      0.5594     0.0000     0.0000     0.0000",
        "      0.0000     0.8391     0.0000     0.0000",
        "      0.0000     0.0000    -1.0020    -2.0020",
        "      0.0000     0.0000    -1.0000     0.0000",
        "Camera pose (camera to world)",
        "      1.0000     0.0000     0.0000     0.0000",
        "      0.0000     1.0000     0.0000     0.0000",
        "      0.0000     0.0000     1.0000    10.0000",
        "      0.0000     0.0000     0.0000     1.0000",
        "Perspective fovY 100.0 aspect 1.500 near 1 far 1000",
        "View rotation q (w x y z) 1.0000 0.0000 0.0000 0.0000",
        "Pitch 0.000  Yaw 0.000  Roll 0.000 (degrees)",
    };
    EXPECT_EQ(panelLines(), expected);
}

// The pointer on the window's centre leaves the yaw at -0, and turns below the printed precision
// leave matrix elements at -0 or just below zero: the panel prints them as 0.
TEST_F(MatricesPanelTextTest, NoNumberPrintsAsNegativeZero) {
    aimCameraAtPointer(600, 400, 1200, 800);
    cameraRoll = -0.0001f;
    updateCamera();
    for (const std::string& line : panelLines()) {
        EXPECT_EQ(line.find("-0.000"), std::string::npos) << line;
    }
}

TEST_F(MatricesPanelTextTest, LinesFollowTheProjectionAndTheCamera) {
    ProjectionSettings settings;
    settings.orthographic = true;
    settings.fovYDegrees = 60;
    settings.nearZ = 0.05f;
    setProjectionSettings(settings);
    cameraPitch = 10;
    cameraRoll = 400;
    updateCamera();
    const std::vector<std::string> lines = panelLines();
    struct Row {
        int line;
        const char* text;
    };
    const Row rows[] = {
        {2, "      0.7660    -0.6428     0.0000     0.0000"},
        {4, "      0.1116     0.1330     0.9848    -9.8481"},
        // The orthographic box is 10 tan 30 high and 1.5 times as wide at every distance.
        {7, "      0.1155     0.0000     0.0000     0.0000"},
        {8, "      0.0000     0.1732     0.0000     0.0000"},
        {9, "      0.0000     0.0000    -0.0020    -1.0001"},
        {10, "      0.0000     0.0000     0.0000     1.0000"},
        // The pose is the view's inverse: its rotation is the view's transposed.
        {12, "      0.7660     0.6330     0.1116     0.0000"},
        {16, "Orthographic fovY 60.0 aspect 1.500 near 0.05 far 1000"},
        // Roll 400 is a turn by 40 degrees: the quaternion with w >= 0.
        {17, "View rotation q (w x y z) 0.9361 0.0819 -0.0298 0.3407"},
        {18, "Pitch 10.000  Yaw 0.000  Roll 400.000 (degrees)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lines[row.line], row.text) << "line " << row.line;
    }
}

TEST_F(MatricesPanelTextTest, LinesFitThePanelAndASmallBuffer) {
    cameraPosition = {-123.4f, 567.8f, -910.1f};
    cameraYaw = -60;
    cameraPitch = 40;
    cameraRoll = -400;
    updateCamera();
    for (const std::string& line : panelLines()) {
        EXPECT_LE(line.size(), static_cast<size_t>(MATRICES_PANEL_COLUMNS)) << line;
    }
    char small[8];
    for (int i = 0; i < MATRICES_PANEL_LINE_COUNT; ++i) {
        EXPECT_EQ(std::strlen(formatMatricesPanelLine(i, small, sizeof small)), sizeof small - 1)
            << "line " << i;
    }
}

}  // namespace
