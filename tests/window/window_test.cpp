// The viewer in a real window: camview runs under its own Xvfb, gets pointer motion and keys
// through xdotool, and its screenshots are checked by regions and colours with tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/startup_overlay_lines.h"
#include "viewer_window_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// The camera as the controls leave it: angles in degrees and the eye point.
struct Pose {
    double pitch;
    double yaw;
    double roll;
    double x;
    double y;
    double z;
};

constexpr Pose HOME{0, 0, 0, 0, 0, 10};

// The yaw negates the scaled offset, so the centre column gives -0 (shown as -0.000).
Pose pointerPose(int x, int y) {
    return {(y - CENTRE_Y) * 0.1, -((x - CENTRE_X) * 0.1), 0, 0, 0, 10};
}

struct WindowPoint {
    double x;
    double y;
    bool inFront;
};

// Where a world point appears in the main view of a window of the given size: the eye's
// transform Rx(pitch) Ry(-yaw) Rz(roll) after moving the eye to the origin, then a 100 degree
// vertical field of view.
WindowPoint projectInMainView(const Pose& pose, int width, int height, double wx, double wy,
                              double wz) {
    double x = wx - pose.x;
    double y = wy - pose.y;
    double z = wz - pose.z;
    const double roll = pose.roll * PI / 180;
    const double yaw = -pose.yaw * PI / 180;
    const double pitch = pose.pitch * PI / 180;
    double t = std::cos(roll) * x - std::sin(roll) * y;
    y = std::sin(roll) * x + std::cos(roll) * y;
    x = t;
    t = std::cos(yaw) * x + std::sin(yaw) * z;
    z = -std::sin(yaw) * x + std::cos(yaw) * z;
    x = t;
    t = std::cos(pitch) * y - std::sin(pitch) * z;
    z = std::sin(pitch) * y + std::cos(pitch) * z;
    y = t;
    const double focal = 1 / std::tan(50 * PI / 180);
    const double aspect = static_cast<double>(width) / height;
    const double ndcX = focal / aspect * x / -z;
    const double ndcY = focal * y / -z;
    return {(ndcX + 1) * 0.5 * width, height - (ndcY + 1) * 0.5 * height, z < 0};
}

// True when an 8 by 8 block of the colour lies within 4 pixels of (x, y): the 10-pixel point at
// an axis tip is found, the 5-pixel-wide axis line alone is not.
bool hasColourBlockNear(const Screenshot& shot, double x, double y, bool (*colour)(Rgb)) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const PixelRect block{static_cast<int>(std::lround(x)) - 4 + dx,
                                  static_cast<int>(std::lround(y)) - 4 + dy, 8, 8};
            if (shot.count(block, colour) >= 60) {
                return true;
            }
        }
    }
    return false;
}

// A tip can be checked where nothing else is drawn over it: inside the window, clear of the
// crosshair's arms, the overlay and the inset.
bool isClearForTip(const WindowPoint& p, int width, int height) {
    const double dx = std::abs(p.x - width / 2);
    const double dy = std::abs(p.y - height / 2);
    const PixelRect inset = insetFor(height);
    const bool onCrosshair = (dx < 12 && dy < 62) || (dy < 12 && dx < 62);
    const bool inOverlay = p.x < 320 && p.y < 130;
    const bool inInset = p.x < inset.x + inset.width + 10 && p.y > inset.y - 10;
    return p.inFront && p.x > 10 && p.x < width - 10 && p.y > 10 && p.y < height - 20 &&
           !onCrosshair && !inOverlay && !inInset;
}

// Checks the red, green and blue tips of the world axes (length 2.5) where the pose puts them;
// returns how many tips could be checked.
int expectAxisTips(const Screenshot& shot, const Pose& pose, const std::string& row) {
    struct Tip {
        const char* name;
        double x, y, z;
        bool (*colour)(Rgb);
    };
    const Tip tips[] = {{"x tip", 2.5, 0, 0, isPureRed},
                        {"y tip", 0, 2.5, 0, isPureGreen},
                        {"z tip", 0, 0, 2.5, isPureBlue}};
    int checked = 0;
    for (const Tip& tip : tips) {
        const WindowPoint p = projectInMainView(pose, shot.width, shot.height, tip.x, tip.y, tip.z);
        if (!isClearForTip(p, shot.width, shot.height)) {
            continue;
        }
        ++checked;
        EXPECT_TRUE(hasColourBlockNear(shot, p.x, p.y, tip.colour))
            << row << ": " << tip.name << " expected near (" << p.x << ", " << p.y << ")";
    }
    return checked;
}

// The target marker: a 10-pixel yellow point at the window's centre.
void expectMarkerAtCentre(const Screenshot& shot, const std::string& row) {
    EXPECT_GE(shot.count({shot.width / 2 - 3, shot.height / 2 - 3, 6, 6}, isPureYellow), 34) << row;
}

// The inset's four sides at (13, 13) from the lower-left corner: the line just inside is mostly
// the inset's grey, the line just outside mostly the main view's black (grid lines cross both).
void expectInsetAtLowerLeft(const Screenshot& shot, const std::string& row) {
    const PixelRect inset = insetFor(shot.height);
    struct Side {
        const char* name;
        PixelRect inside;
        PixelRect outside;
    };
    const Side sides[] = {
        {"left", {inset.x, inset.y, 1, inset.height}, {inset.x - 1, inset.y, 1, inset.height}},
        {"right",
         {inset.x + inset.width - 1, inset.y, 1, inset.height},
         {inset.x + inset.width, inset.y, 1, inset.height}},
        {"top", {inset.x, inset.y, inset.width, 1}, {inset.x, inset.y - 1, inset.width, 1}},
        {"bottom",
         {inset.x, inset.y + inset.height - 1, inset.width, 1},
         {inset.x, inset.y + inset.height, inset.width, 1}},
    };
    for (const Side& side : sides) {
        EXPECT_GE(shot.count(side.inside, isInsetGrey), area(side.inside) * 7 / 10)
            << row << ", " << side.name;
        EXPECT_EQ(shot.count(side.outside, isInsetGrey), 0) << row << ", " << side.name;
        EXPECT_GE(shot.count(side.outside, isBlack), area(side.outside) * 7 / 10)
            << row << ", " << side.name;
    }
    EXPECT_GE(shot.count(inset, isInsetGrey), area(inset) * 7 / 10) << row;
    EXPECT_EQ(shot.count({inset.x + inset.width + 5, 0, shot.width, shot.height}, isInsetGrey), 0)
        << row;
    EXPECT_EQ(shot.count({0, 0, shot.width, inset.y - 5}, isInsetGrey), 0) << row;
}

// One overlay line in the 8 by 13 font, drawn from x = 1 at baseline height baseline (window
// rows from the top): white pixels start after its leading spaces and end with its last glyph.
void expectTextLine(const Screenshot& shot, int baselineRow, const std::string& text,
                    const std::string& row) {
    const PixelRect band{0, baselineRow - 11, 480, 13};
    int first = -1;
    int last = -1;
    for (int x = band.x; x < band.x + band.width; ++x) {
        if (shot.count({x, band.y, 1, band.height}, isWhite) > 0) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    const int leading = static_cast<int>(text.find_first_not_of(' '));
    const int startX = 1 + 8 * leading;
    const int endX = 1 + 8 * static_cast<int>(text.size());
    EXPECT_GE(first, startX) << row << ": \"" << text << "\"";
    EXPECT_LE(first, startX + 3) << row << ": \"" << text << "\"";
    EXPECT_GE(last, endX - 6) << row << ": \"" << text << "\"";
    EXPECT_LE(last, endX) << row << ": \"" << text << "\"";
}

// Window row of the baseline of overlay line k (1 to 9), drawn at height windowHeight - 13 k.
int overlayBaseline(int line) { return 13 * line - 1; }

std::string fixed3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

class WindowTest : public ViewerWindowTest {};

TEST_F(WindowTest, StartupFrameShowsTheInsetInTheMainView) {
    startViewer(true);
    const Screenshot shot = settledShot();

    expectInsetAtLowerLeft(shot, "start-up");

    // The camera model, lit half-transparent yellow, where the observer sees the camera.
    EXPECT_GE(shot.count(MODEL_BOX, isModelYellow), 1500);
    EXPECT_GE(shot.countSolid(MODEL_BOX, isModelYellow, 2), 800);
}

TEST_F(WindowTest, StartupFrameShowsCrosshairMarkerAndOverlay) {
    startViewer(true);
    const Screenshot shot = settledShot();
    expectMarkerAtCentre(shot, "start-up");
    // The marker is a 10-pixel square; the crosshair's thin arms are only half-covered yellow.
    const int markerPixels = shot.count({CENTRE_X - 10, CENTRE_Y - 10, 20, 20}, isPureYellow);
    EXPECT_GE(markerPixels, 80);
    EXPECT_LE(markerPixels, 130);

    // The crosshair's four arms reach 50 pixels from the centre and no further.
    struct Arm {
        const char* name;
        PixelRect reached;
        PixelRect beyond;
        bool vertical;
    };
    const Arm arms[] = {
        {"up", {CENTRE_X - 2, CENTRE_Y - 48, 4, 40}, {CENTRE_X - 2, CENTRE_Y - 75, 4, 20}, true},
        {"down", {CENTRE_X - 2, CENTRE_Y + 8, 4, 40}, {CENTRE_X - 2, CENTRE_Y + 55, 4, 20}, true},
        {"left", {CENTRE_X - 48, CENTRE_Y - 2, 40, 4}, {CENTRE_X - 75, CENTRE_Y - 2, 20, 4}, false},
        {"right", {CENTRE_X + 8, CENTRE_Y - 2, 40, 4}, {CENTRE_X + 55, CENTRE_Y - 2, 20, 4}, false},
    };
    for (const Arm& arm : arms) {
        const int length = arm.vertical ? arm.reached.height : arm.reached.width;
        for (int i = 0; i < length; ++i) {
            const PixelRect slice = arm.vertical
                                        ? PixelRect{arm.reached.x, arm.reached.y + i, 4, 1}
                                        : PixelRect{arm.reached.x + i, arm.reached.y, 1, 4};
            EXPECT_GE(shot.count(slice, isYellowish), 1) << arm.name << " arm, step " << i;
        }
        EXPECT_EQ(shot.count(arm.beyond, isYellowish), 0) << arm.name << " arm too long";
    }

    // The overlay before the pointer has moved, and the help line at the bottom.
    const int helpLine = STARTUP_OVERLAY_LINE_COUNT - 1;
    for (int i = 0; i < helpLine; ++i) {
        expectTextLine(shot, overlayBaseline(i + 1), STARTUP_OVERLAY_LINES[i],
                       "overlay line " + std::to_string(i + 1));
    }
    expectTextLine(shot, HEIGHT - 2, STARTUP_OVERLAY_LINES[helpLine], "help line");
    // Nothing white between the overlay block and the help line in the left margin.
    EXPECT_EQ(shot.count({0, 125, 12, HEIGHT - 125 - 16}, isWhite), 0);
    expectAxisTips(shot, HOME, "start-up");
}

TEST_F(WindowTest, PointerTurnsTheMainViewAroundTheCentredMarker) {
    startViewer(true);
    struct Row {
        int x;
        int y;
        const char* mouseLine;
    };
    const Row rows[] = {
        {800, 500, "Mouse: (800, 500)"},
        {300, 250, "Mouse: (300, 250)"},
        {650, 150, "Mouse: (650, 150)"},
        {450, 700, "Mouse: (450, 700)"},
        // On the centre column the yaw is a negated zero and prints as -0.000.
        {600, 250, "Mouse: (600, 250)"},
    };
    Screenshot previous = startShot;
    for (const Row& row : rows) {
        const std::string name = std::string("pointer at ") + row.mouseLine;
        ASSERT_TRUE(session.movePointer(row.x, row.y)) << name;
        const Screenshot shot = shotDifferentFrom(previous);
        const Pose pose = pointerPose(row.x, row.y);
        expectMarkerAtCentre(shot, name);
        EXPECT_GE(expectAxisTips(shot, pose, name), 1) << name << ": no tip in view to check";
        expectTextLine(shot, overlayBaseline(1), row.mouseLine, name);
        expectTextLine(shot, overlayBaseline(8),
                       "   Pitch: " + fixed3(pose.pitch) + " (X-axis rotation)", name);
        expectTextLine(shot, overlayBaseline(9),
                       "     Yaw: " + fixed3(pose.yaw) + " (Y-axis rotation)", name);
        previous = shot;
    }
}

// Space holds the steering: the pointer then moves without turning the camera, and after the
// second space it turns the camera from where it was, not from where the pointer stands.
TEST_F(WindowTest, SpaceHoldsThePointersSteeringAndLetsItGo) {
    startViewer(true);
    const PixelRect belowPointerLine{0, 16, WIDTH, HEIGHT - 16};
    // The pointer line, at its longest.
    const PixelRect pointerLine{0, 0, 480, 16};
    const auto pointerLineChangedFrom = [&](const Screenshot& reference) {
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(reference, s, pointerLine, 24) > 30;
            },
            shot);
        return settledShot();
    };
    // The camera turned 5 degrees right by the pointer 50 pixels right of the centre.
    ASSERT_TRUE(session.movePointer(CENTRE_X + 50, CENTRE_Y));
    const Screenshot turned = shotDifferentFrom(startShot);
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    const Screenshot centred = shotDifferentFrom(turned);

    ASSERT_TRUE(session.pressKey("space"));
    const Screenshot held = pointerLineChangedFrom(centred);
    expectTextLine(held, overlayBaseline(1), "Mouse: (600, 400) steering held (space lets go)",
                   "held");
    ASSERT_TRUE(session.movePointer(CENTRE_X + 300, CENTRE_Y + 200));
    ASSERT_TRUE(session.pressKey("space"));
    // The line says so once the second space is through, and the motion before it was too.
    const Screenshot letGo = pointerLineChangedFrom(held);
    expectTextLine(letGo, overlayBaseline(1), "Mouse: (600, 400)", "let go");
    EXPECT_EQ(countDifferences(centred, letGo, belowPointerLine, 0), 0)
        << "the camera turned while its steering was held";

    ASSERT_TRUE(session.movePointer(CENTRE_X + 350, CENTRE_Y + 200));
    const Screenshot turnedAgain = shotDifferentFrom(letGo);
    EXPECT_LE(countDifferences(turned, turnedAgain, belowPointerLine, 24), 20)
        << "50 pixels right after letting go did not turn the camera by 5 degrees";
}

TEST_F(WindowTest, KeysShiftMoveAndRollTheCamera) {
    startViewer(true);
    // Keys go to the window under the pointer; at the centre the pointer leaves the angles 0.
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    struct Row {
        const char* key;
        int presses;
        Pose pose;
    };
    const Row rows[] = {
        {"Left", 10, {0, 0, 0, -1, 0, 10}}, {"Right", 10, {0, 0, 0, 1, 0, 10}},
        {"Up", 10, {0, 0, 0, 0, 1, 10}},    {"Down", 10, {0, 0, 0, 0, -1, 10}},
        {"plus", 20, {0, 0, 0, 0, 0, 8}},   {"minus", 20, {0, 0, 0, 0, 0, 12}},
        {"z", 30, {0, 0, 30, 0, 0, 10}},    {"x", 30, {0, 0, -30, 0, 0, 10}},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.key) + " x" + std::to_string(row.presses);
        ASSERT_TRUE(session.pressKey(row.key, row.presses)) << name;
        const Screenshot shot = shotDifferentFrom(startShot);
        expectMarkerAtCentre(shot, name);
        EXPECT_GE(expectAxisTips(shot, row.pose, name), 1) << name << ": no tip in view to check";
        ASSERT_TRUE(session.pressKey("r")) << name;
        Screenshot reset;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(startShot, s, {0, 16, WIDTH, HEIGHT - 16}, 24) <= 20;
            },
            reset))
            << name << ": \"r\" did not give back the start-up view";
    }
}

TEST_F(WindowTest, ResetGivesBackTheStartupView) {
    startViewer(true);
    ASSERT_TRUE(session.movePointer(850, 300));
    shotDifferentFrom(startShot);
    ASSERT_TRUE(session.pressKey("Up", 5));
    ASSERT_TRUE(session.pressKey("plus", 5));
    ASSERT_TRUE(session.pressKey("z", 5));
    const Screenshot moved = settledShot();
    ASSERT_GT(countDifferences(startShot, moved, {0, 16, WIDTH, HEIGHT - 16}, 24), 1000);

    ASSERT_TRUE(session.pressKey("r"));
    Screenshot reset;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) {
            return countDifferences(startShot, s, {0, 16, WIDTH, HEIGHT - 16}, 24) <= 20;
        },
        reset));
    // Only the pointer line differs: it keeps the pointer's place.
    EXPECT_LE(countDifferences(startShot, reset, {0, 16, WIDTH, HEIGHT - 16}, 24), 20);
    EXPECT_GT(countDifferences(startShot, reset, POINTER_LINE, 24), 0);
    expectTextLine(reset, overlayBaseline(1), "Mouse: (850, 300)", "after r");
}

TEST_F(WindowTest, RenderModeCyclesOutlinesPointsAndFilled) {
    startViewer(true);
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    const Screenshot filled = settledShot();
    // Yellow pixels of the model, and those inside a 5 by 5 square of yellow: a filled surface
    // has many, the outlines' thin lines next to none, the 6-pixel points some.
    const auto solidYellow = [](const Screenshot& s) {
        return s.countSolid(MODEL_BOX, isModelYellow, 2);
    };
    const int filledYellow = filled.count(MODEL_BOX, isModelYellow);
    const int filledSolid = solidYellow(filled);
    ASSERT_GE(filledSolid, 800);

    struct Row {
        const char* name;
        double lowSolidShare;
        double highSolidShare;
    };
    const Row rows[] = {{"outlines", 0.0, 0.12}, {"points", 0.12, 0.5}};
    int previousSolid = filledSolid;
    for (const Row& row : rows) {
        ASSERT_TRUE(session.pressKey("d")) << row.name;
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) {
                return std::abs(solidYellow(s) - previousSolid) > filledSolid / 20;
            },
            shot);
        const int solid = solidYellow(shot);
        EXPECT_GE(solid, filledSolid * row.lowSolidShare) << row.name;
        EXPECT_LE(solid, filledSolid * row.highSolidShare) << row.name;
        EXPECT_GE(shot.count(MODEL_BOX, isModelYellow), filledYellow / 5) << row.name;
        // The mode holds: frames drawn well after the key press look the same.
        sleepMs(400);
        Screenshot later;
        ASSERT_TRUE(session.takeScreenshot(later));
        EXPECT_LE(countDifferences(shot, later, INSET, 24), 20) << row.name << " did not persist";
        previousSolid = solid;
    }

    ASSERT_TRUE(session.pressKey("d"));
    Screenshot again;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) { return countDifferences(filled, s, INSET, 24) <= 20; }, again))
        << "a third \"d\" did not give back the filled model";
}

TEST_F(WindowTest, ResizedWindowKeepsTheInsetAndCentresTheMainView) {
    startViewer(true);
    struct Row {
        int width;
        int height;
    };
    const Row rows[] = {{900, 600}, {1400, 880}, {700, 700}};
    for (const Row& row : rows) {
        const std::string name = std::to_string(row.width) + " by " + std::to_string(row.height);
        ASSERT_TRUE(session.resizeWindow(row.width, row.height)) << name;
        const PixelRect inset = insetFor(row.height);
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) { return s.count(inset, isInsetGrey) > area(inset) * 7 / 10; },
            shot);
        sleepMs(150);
        shot = settledShot();
        expectInsetAtLowerLeft(shot, name);
        expectMarkerAtCentre(shot, name);
        // The main view takes the new aspect: the axis tips sit where a view of that shape
        // puts them.
        EXPECT_GE(expectAxisTips(shot, HOME, name), 2) << name;
        // The overlay keeps to the top-left corner and the help line to the bottom.
        expectTextLine(shot, overlayBaseline(2), STARTUP_OVERLAY_LINES[1], name);
        expectTextLine(shot, row.height - 2, STARTUP_OVERLAY_LINES[STARTUP_OVERLAY_LINE_COUNT - 1],
                       name);
    }
}

TEST_F(WindowTest, EscapeEndsTheProgramWithStatusZero) {
    startViewer(true);
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    ASSERT_TRUE(session.pressKey("Escape"));
    int status = -1;
    ASSERT_TRUE(session.viewer().waitForExit(15000, status)) << "the viewer is still running";
    EXPECT_EQ(status, 0);
}

TEST_F(WindowTest, RunWithoutCameraModelStillOpensTheWindow) {
    startViewer(false);
    const Screenshot shot = settledShot();
    EXPECT_GE(shot.count(INSET, isInsetGrey), area(INSET) * 7 / 10);
    expectMarkerAtCentre(shot, "no model");
    // Only the thin view ray and the camera's axes are where the model would be.
    EXPECT_LE(shot.count(MODEL_BOX, isModelYellow), 150);
    EXPECT_EQ(shot.countSolid(MODEL_BOX, isModelYellow, 2), 0);
    EXPECT_TRUE(session.viewer().running());
    EXPECT_NE(session.viewerOutput().find("Triangle Count: 0\n"), std::string::npos);
    EXPECT_EQ(session.viewerErrors(),
              "camview: there is no camera.obj in the working folder, so "
              "the inset shows no camera model\n");
}

TEST_F(WindowTest, ModelWithABadFaceIndexSaysWhyAndOpensAnEmptyInset) {
    const std::string folder = session.makeRunFolder("run", false);
    std::ofstream(folder + "/camera.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n";
    startViewerIn(folder);
    const Screenshot shot = settledShot();
    EXPECT_EQ(session.viewerErrors(), "camview: Bad face index in camera.obj line 5: 9\n");
    EXPECT_LE(shot.count(MODEL_BOX, isModelYellow), 150);
    EXPECT_EQ(shot.countSolid(MODEL_BOX, isModelYellow, 2), 0);
    EXPECT_NE(session.viewerOutput().find("Triangle Count: 0\n"), std::string::npos);
    EXPECT_TRUE(session.viewer().running());
}

}  // namespace
