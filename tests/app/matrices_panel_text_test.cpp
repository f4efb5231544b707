// The matrices panel's text: every line at start-up, and the lines that follow an orthographic
// projection and a turned, rolled camera; the calls' and the followed point's lines.
#include "app/matrices_panel_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/camera.h"
#include "app/followed_point.h"
#include "app/scene.h"
#include "app/view_settings.h"
#include "support/default_viewer_test.h"

namespace {

// The panel's lines [first, end).
std::vector<std::string> panelLines(int first, int end) {
    std::vector<std::string> lines;
    char buffer[MATRICES_PANEL_LINE_CAPACITY];
    for (int i = first; i < end; ++i) {
        lines.emplace_back(formatMatricesPanelLine(i, buffer, sizeof buffer));
    }
    return lines;
}

// The lines the panel always shows.
std::vector<std::string> panelLines() { return panelLines(0, MATRICES_PANEL_LINE_COUNT); }

class MatricesPanelTextTest : public DefaultViewerTest {};

TEST_F(MatricesPanelTextTest, StartUpLines) {
    // The projection follows from fovY 100 and aspect 1.5: 1 / tan 50 = 0.8391 for y, and 0.8391 /
    // 1.5 = 0.5594 for x. With near 1 and far 1000 the depth terms are -1001 / 999 = -1.0020 and
    // -2000 / 999 = -2.0020.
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
        // The box, 1.5 times 10 tan 30 by twice 10 tan 30, in place of a field of view.
        {16, "Orthographic box 17.32 by 11.55, near 0.05 far 1000"},
        // Roll 400 is a turn by 40 degrees: the quaternion with w >= 0.
        {17, "View rotation q (w x y z) 0.9361 0.0819 -0.0298 0.3407"},
        {18, "Pitch 10.000  Yaw 0.000  Roll 400.000 (degrees)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lines[row.line], row.text) << "line " << row.line;
    }
}

TEST_F(MatricesPanelTextTest, LinesFitThePanelAndASmallBuffer) {
    // Negative three-digit coordinates and angles make the numbers wide, to try the panel's column
    // limit.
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
        // Each line is longer than seven characters, so an 8-byte buffer must come back full:
        // seven characters and the terminator.
        EXPECT_EQ(std::strlen(formatMatricesPanelLine(i, small, sizeof small)), sizeof small - 1)
            << "line " << i;
    }
}

// The lines that "a" and "t" add below them.
std::vector<std::string> addedLines() {
    return panelLines(MATRICES_PANEL_LINE_COUNT, matricesPanelLineCount());
}

// "a" and "t" at start-up: glFrustum(-1.5 tan 50, 1.5 tan 50, -tan 50, tan 50, 1, 1000) and
// gluLookAt from home, then the target: 10 ahead, P z = -1.002 (-10) - 2.002 = 8.018 and w = 10,
// at the window's centre at depth (0.8018 + 1) / 2.
TEST_F(MatricesPanelTextTest, CallsAndTheTargetThroughTheSpacesAtStartUp) {
    toggleSetting(&ViewSettings::callsShown);
    toggleFollowedPoint();
    const std::vector<std::string> expected = {
        "glFrustum(left, right, bottom, top, near, far)",
        "  -1.7876 1.7876 -1.1918 1.1918 1 1000",
        "gluLookAt eye       0.0000     0.0000    10.0000",
        "          centre    0.0000     0.0000     0.0000",
        "          up        0.0000     1.0000     0.0000",
        "Target point           x         y         z         w",
        "world             0.0000    0.0000    0.0000    1.0000",
        "eye = V world     0.0000    0.0000  -10.0000    1.0000",
        "clip = P eye      0.0000    0.0000    8.0180   10.0000",
        "ndc = clip / w    0.0000    0.0000    0.8018",
        "win = viewport  600.0000  400.0000    0.9009",
    };
    EXPECT_EQ(addedLines(), expected);
}

TEST_F(MatricesPanelTextTest, AddedLinesFollowTheProjectionAndThePoint) {
    ProjectionSettings settings;
    settings.orthographic = true;
    setProjectionSettings(settings);
    toggleSetting(&ViewSettings::callsShown);
    toggleFollowedPoint();
    struct Row {
        int line;
        const char* text;
    };
    // The box at the target's distance, 10 tan 50 high; orthographic w is 1 and the depth linear.
    const Row orthographic[] = {
        {0, "glOrtho(left, right, bottom, top, near, far)"},
        {1, "  -17.876 17.876 -11.918 11.918 1 1000"},
        {8, "clip = P eye      0.0000    0.0000   -0.9820    1.0000"},
        {10, "win = viewport  600.0000  400.0000    0.0090"},
    };
    std::vector<std::string> lines = addedLines();
    for (const Row& row : orthographic) {
        EXPECT_EQ(lines[row.line], row.text) << "orthographic, line " << row.line;
    }
    // A point picked on the grid ahead, then passed by 5 units: behind the eye.
    restoreProjectionSettings();
    ASSERT_TRUE(pickFollowedPointAt(600, 400));
    moveCamera(15);
    updateCamera();
    const Row behind[] = {
        {5, "Clipped pick           x         y         z         w"},
        {9, "ndc = clip / w none: w <= 0, behind the eye"},
        {10, "win = viewport none"},
    };
    lines = addedLines();
    for (const Row& row : behind) {
        EXPECT_EQ(lines[row.line], row.text) << "behind the eye, line " << row.line;
    }
}

TEST_F(MatricesPanelTextTest, AddedLinesFitThePanel) {
    toggleSetting(&ViewSettings::callsShown);
    toggleFollowedPoint();
    ProjectionSettings settings;
    settings.fovYDegrees = MAX_FIELD_OF_VIEW;
    settings.nearZ = MIN_NEAR_PLANE;
    settings.farZ = MAX_FAR_PLANE;
    setProjectionSettings(settings);
    cameraPosition = {-123.4f, 567.8f, -910.1f};
    cameraYaw = -60;
    cameraPitch = 40;
    updateCamera();
    for (const bool orthographic : {false, true}) {
        settings.orthographic = orthographic;
        setProjectionSettings(settings);
        for (const std::string& line : addedLines()) {
            EXPECT_LE(line.size(), static_cast<size_t>(MATRICES_PANEL_COLUMNS)) << line;
        }
    }
}

}  // namespace
