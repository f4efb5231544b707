// The overlay's text: the exact lines for given camera states, their positions, and that
// building them takes nothing from the heap.
#include "app/overlay_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/camera.h"
#include "app/view_settings.h"
#include "support/allocation_counter.h"
#include "support/startup_overlay_lines.h"

namespace {

// Puts the shared pointer and camera into a known state, formats HUD lines into a buffer the
// caller owns and compares the characters. The fixture resets pointer and camera before each test,
// and the table test repeats that before each row, so no case sees another's state. Pointer
// positions are chosen for a 1200 by 800 window, whose centre is (600, 400).
constexpr int WIDTH = 1200;
constexpr int HEIGHT = 800;

std::vector<std::string> hudLines() {
    std::vector<std::string> lines;
    lines.reserve(HUD_LINE_COUNT);
    char buffer[HUD_LINE_CAPACITY];
    for (int i = 0; i < HUD_LINE_COUNT; ++i) {
        // Each string copies its text, because the next pass writes over the same buffer.
        lines.emplace_back(formatHudLine(i, buffer, sizeof buffer));
    }
    return lines;
}

class OverlayTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetPointer();
        resetCamera();
        resetViewSettings();
    }
};

TEST_F(OverlayTextTest, StartUpLines) {
    // A count that differs from the HUD's stops the build before any text is compared.
    static_assert(STARTUP_OVERLAY_LINE_COUNT == HUD_LINE_COUNT);
    const std::vector<std::string> expected(STARTUP_OVERLAY_LINES,
                                            STARTUP_OVERLAY_LINES + STARTUP_OVERLAY_LINE_COUNT);
    EXPECT_EQ(hudLines(), expected);
}

TEST_F(OverlayTextTest, LinesFollowTheState) {
    struct Row {
        const char* name;
        int line;
        void (*prepare)();
        const char* text;
    };
    const Row rows[] = {
        {"pointer at the centre", 0, [] { aimCameraAtPointer(600, 400, WIDTH, HEIGHT); },
         "Mouse: (600, 400)"},
        {"steering held", 0,
         [] {
             aimCameraAtPointer(600, 400, WIDTH, HEIGHT);
             toggleSetting(&ViewSettings::steeringHeld);
         },
         "Mouse: (600, 400) steering held (space lets go)"},
        {"yaw on the centre column", 8, [] { aimCameraAtPointer(600, 10, WIDTH, HEIGHT); },
         "     Yaw: -0.000 (Y-axis rotation)"},
        {"pitch below the centre", 7, [] { aimCameraAtPointer(600, 700, WIDTH, HEIGHT); },
         "   Pitch: 30.000 (X-axis rotation)"},
        {"pointer truncated towards zero", 0,
         [] {
             pointerX = 37.9f;
             pointerY = -5.7f;
         },
         "Mouse: (37, -5)"},
        {"rounded to three decimals", 2,
         [] {
             cameraPosition = {0.25f, -0.25f, 1234.5678f};
         },
         "Position: (0.250, -0.250, 1234.568)"},
        {"target after a step", 3, [] { stepCamera(0.1f); }, "  Target: (0.000, 0.000, -0.100)"},
        {"forward at yaw -30", 6, [] { aimCameraAtPointer(900, 400, WIDTH, HEIGHT); },
         " Forward: (0.500, -0.000, -0.866)"},
    };
    for (const Row& row : rows) {
        SetUp();
        row.prepare();
        char buffer[HUD_LINE_CAPACITY];
        EXPECT_STREQ(formatHudLine(row.line, buffer, sizeof buffer), row.text) << row.name;
    }
}

TEST_F(OverlayTextTest, HugeValuesFitAndShortBuffersTruncate) {
    // Each value prints as 44 characters: sign, 39 digits, point and three decimals. The whole
    // line takes 148 plus its terminator, and the closing bracket shows that nothing was cut.
    cameraPosition = {-3.4e38f, -3.4e38f, -3.4e38f};
    char buffer[HUD_LINE_CAPACITY];
    const std::string line = formatHudLine(2, buffer, sizeof buffer);
    EXPECT_EQ(line.substr(0, 12), "Position: (-");
    EXPECT_EQ(line.back(), ')');

    char shortBuffer[8];
    EXPECT_STREQ(formatHudLine(2, shortBuffer, sizeof shortBuffer), "Positio");
}

TEST_F(OverlayTextTest, LinePositionsFollowTheWindowHeight) {
    for (const int height : {800, 600}) {
        for (int i = 0; i < HUD_LINE_COUNT - 1; ++i) {
            EXPECT_EQ(hudLineY(i, height), height - 13 * (i + 1))
                << "line " << i << ", height " << height;
        }
        EXPECT_EQ(hudLineY(HUD_LINE_COUNT - 1, height), 1) << "help line, height " << height;
    }
}

TEST_F(OverlayTextTest, BuildingTheLinesDoesNotAllocate) {
    aimCameraAtPointer(321, 654, WIDTH, HEIGHT);
    char buffer[HUD_LINE_CAPACITY];
    // Only the formatting is counted; hudLines() would add its own vector and strings.
    startCountingAllocations();
    for (int i = 0; i < HUD_LINE_COUNT; ++i) {
        formatHudLine(i, buffer, sizeof buffer);
    }
    EXPECT_EQ(stopCountingAllocations(), 0);
}

}  // namespace
