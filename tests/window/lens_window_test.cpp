// The main view's lens in a real window: no lens leaves the picture as it was, barrel bows the
// grid's straight lines by what the lens formula predicts and leaves the overlay straight, the
// fisheye sees farther out than the widest pinhole, and a frame through a lens allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/camera.h"
#include "app/lens_warp.h"
#include "app/observer.h"
#include "camview/cameras/distortion.h"
#include "camview/math/projection_matrices.h"
#include "viewer_window_fixture.h"

namespace {

constexpr PixelRect BELOW_POINTER_LINE{0, 16, WIDTH, HEIGHT - 16};
// The overlay's lines under the pointer's, and the help line along the bottom.
constexpr PixelRect OVERLAY_BELOW_POINTER_LINE{0, 16, 320, 104};
constexpr PixelRect HELP_LINE{0, HEIGHT - 16, 420, 16};

// The grid's olive at half opacity over black, also where the warp's filtering spreads it.
bool isGridOlive(Rgb p) { return p.r >= 16 && std::abs(p.r - p.g) <= 12 && p.b * 10 < p.r * 7; }

// The main view's frame at start-up: 100 degrees vertically over the window's aspect.
NormalisedRect startFrame() {
    return frameOfProjection(perspectiveMatrix(100, static_cast<float>(WIDTH) / HEIGHT, 1, 1000));
}

// The window row (from the top, pixel centres at +0.5) where the barrel shows the ideal line
// y/z = idealY at column: bisection on the row, through the lens's own undistortion.
double predictedRow(const Lens& lens, const NormalisedRect& frame, int column, double idealY) {
    const double x = frame.left + (column + 0.5) / WIDTH * (frame.right - frame.left);
    double low = 0;
    double high = HEIGHT / 2.0;
    for (int i = 0; i < 60; ++i) {
        const double row = 0.5 * (low + high);
        const double y = frame.top + row / HEIGHT * (frame.bottom - frame.top);
        camview::Vec2 ideal{};
        EXPECT_TRUE(
            camview::undistortPoint(lens.model, {x / lens.frameUnit, y / lens.frameUnit}, ideal));
        (ideal[1] * lens.rayUnit < idealY ? low : high) = row;
    }
    return 0.5 * (low + high) - 0.5;
}

// The centre row of the olive line near row at column, by the olive's weight; NaN where a
// vertical grid line runs along the column or no line is there.
double measuredRow(const Screenshot& shot, int column, double row) {
    double weight = 0;
    double sum = 0;
    int oliveRows = 0;
    for (int y = static_cast<int>(row) - 10; y <= static_cast<int>(row) + 10; ++y) {
        const Rgb p = shot.at(column, y);
        if (isGridOlive(p)) {
            ++oliveRows;
            weight += p.r;
            sum += p.r * y;
        }
    }
    return oliveRows == 0 || oliveRows > 6 ? std::nan("") : sum / weight;
}

// Separate olive runs down the column below the pointer line: the grid's horizontal lines seen.
int linesDownColumn(const Screenshot& shot, int column) {
    int lines = 0;
    bool inLine = false;
    for (int y = 16; y < HEIGHT; ++y) {
        const bool olive = isGridOlive(shot.at(column, y));
        lines += olive && !inLine ? 1 : 0;
        inLine = olive;
    }
    return lines;
}

// The most lines that any column right of the inset and off the centre's axis crosses.
int mostLinesSeen(const Screenshot& shot) {
    int most = 0;
    for (int column = CENTRE_X + 40; column < WIDTH - 40; column += 3) {
        most = std::max(most, linesDownColumn(shot, column));
    }
    return most;
}

// The inset's pixel (from the window's top-left) of a world point, through the observer's view.
void insetPixel(const Vector3& point, int& x, int& y) {
    const Matrix4 toClip = perspectiveMatrix(60, 1.6f, 1, 1000) * observerMatrix;
    const float* m = toClip.get();
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    x = INSET.x + static_cast<int>((cx / cw + 1) / 2 * static_cast<float>(INSET.width));
    y = INSET.y + INSET.height - 1 -
        static_cast<int>((cy / cw + 1) / 2 * static_cast<float>(INSET.height));
}

// The world point 10 units ahead of the camera at home on the ray the lens sends to the frame's
// normalised point (x, y), y down.
Vector3 rayPointAtTarget(const Lens& lens, double x, double y) {
    camview::Vec2 ideal{};
    EXPECT_TRUE(
        camview::undistortPoint(lens.model, {x / lens.frameUnit, y / lens.frameUnit}, ideal));
    const auto depth = static_cast<float>(cameraDistance);
    return cameraMatrix * Vector3(static_cast<float>(ideal[0] * lens.rayUnit) * depth,
                                  static_cast<float>(-ideal[1] * lens.rayUnit) * depth, -depth);
}

// The frustum's magenta, also where smoothing covers a pixel in part.
bool isMagenta(Rgb p) { return p.r >= 120 && p.b >= 120 && p.g * 3 < p.r && p.g * 3 < p.b; }

bool magentaNear(const Screenshot& shot, int x, int y) {
    return shot.count({x - 2, y - 2, 5, 5}, isMagenta) > 0;
}

class LensWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::SetUp());
        ASSERT_TRUE(startCountingViewer(session.makeRunFolder("run", true)));
        ASSERT_NO_FATAL_FAILURE(waitForFirstFrame());
        // At the window's centre the pointer leaves the camera at its home pose, facing the grid
        // 10 units ahead; keys go to the window under it.
        const Screenshot home = settledShot();
        ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
        ASSERT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(home, s, POINTER_LINE, 24) > 0; },
            startShot));
        startShot = settledShot();
    }

    Screenshot shotAfterKey(const std::string& key, const Screenshot& reference, int repeat = 1) {
        EXPECT_TRUE(session.pressKey(key, repeat)) << key;
        return shotDifferentFromIn(reference, BELOW_POINTER_LINE);
    }
};

TEST_F(LensWindowTest, EveryLensInTurnThenNoneGivesThePictureBackExactly) {
    Screenshot previous = startShot;
    for (int lens = 0; lens < 3; ++lens) {
        previous = shotAfterKey("l", previous);
        EXPECT_GT(countDifferences(startShot, previous, BELOW_POINTER_LINE, 24), 1000) << lens;
    }
    // Without a selected view the fisheye is the last lens: "l" turns the lens off.
    EXPECT_TRUE(session.pressKey("l"));
    Screenshot shot;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) {
            return countDifferences(startShot, s, BELOW_POINTER_LINE, 0) == 0;
        },
        shot))
        << "the picture without a lens is not the start-up one";
}

TEST_F(LensWindowTest, BarrelBowsTheGridLineNearTheTopAsTheFormulaSays) {
    const Screenshot barrel = shotAfterKey("l", startShot);
    const NormalisedRect frame = startFrame();
    const Lens lens = builtInLens(LensChoice::BARREL, frame);
    // The grid's line 9 units up, 10 units ahead: y/z = -0.9 in the camera's y-down axes. In
    // the pinhole picture it is straight (one row at every column).
    const double idealY = -0.9;
    const double pinholeRow =
        predictedRow(builtInLens(LensChoice::NONE, frame), frame, 717, idealY);
    EXPECT_NEAR(measuredRow(startShot, 717, pinholeRow), pinholeRow, 1.0);
    EXPECT_NEAR(measuredRow(startShot, 1150, pinholeRow), pinholeRow, 1.0);
    int measured = 0;
    double centreRow = std::nan("");
    double edgeRow = std::nan("");
    for (int column : {610, 620, 630, 1120, 1130, 1140, 1150, 1160}) {
        const double expected = predictedRow(lens, frame, column, idealY);
        const double row = measuredRow(barrel, column, expected);
        if (std::isnan(row)) {
            continue;  // a vertical grid line crosses there
        }
        ++measured;
        EXPECT_NEAR(row, expected, 1.5) << "column " << column;
        (column < CENTRE_X + 50 ? centreRow : edgeRow) = row;
    }
    EXPECT_GE(measured, 4);
    // The line bows towards the centre at the sides: the formula's bow of several pixels.
    const double bow =
        predictedRow(lens, frame, 1150, idealY) - predictedRow(lens, frame, 620, idealY);
    EXPECT_GT(bow, 10);
    EXPECT_NEAR(edgeRow - centreRow, bow, 2.0);
    // The overlay is drawn after the warp, straight.
    EXPECT_EQ(countTextDifferences(startShot, barrel, OVERLAY_BELOW_POINTER_LINE), 0);
    EXPECT_EQ(countTextDifferences(startShot, barrel, HELP_LINE), 0);
}

TEST_F(LensWindowTest, TheFisheyeSeesMoreOfTheGridThanTheWidestPinhole) {
    // 2 units before the grid, which reaches 20 units out: the widest pinhole (150 degrees)
    // sees up to 7.5 units above and below, the fisheye's 80 degrees up to 11.3.
    Screenshot near = shotAfterKey("plus", startShot, 80);
    const Screenshot widest = shotAfterKey("bracketright", near, 12);
    const int pinholeLines = mostLinesSeen(widest);
    const Screenshot fisheye = shotAfterKey("l", widest, 3);
    const int fisheyeLines = mostLinesSeen(fisheye);
    EXPECT_GE(pinholeLines, 10);
    EXPECT_GE(fisheyeLines, pinholeLines + 4) << "pinhole " << pinholeLines;
}

// The frustum's outline 10 units ahead, through the target, along its bottom edge from the corner
// to the middle (the part the inset shows): straight without a lens, through the ray of the
// bottom pixel a quarter of the way across; bowed away from the chord with the barrel.
TEST_F(LensWindowTest, TheFrustumsOutlineCurvesThroughTheLens) {
    resetCamera();
    resetObserver();
    const NormalisedRect frame = startFrame();
    const double quarter = frame.left + 0.25 * (frame.right - frame.left);
    const Lens barrel = builtInLens(LensChoice::BARREL, frame);
    int chordX = 0;
    int chordY = 0;
    insetPixel(0.5f * (rayPointAtTarget(barrel, frame.left, frame.bottom) +
                       rayPointAtTarget(barrel, 0, frame.bottom)),
               chordX, chordY);
    int curveX = 0;
    int curveY = 0;
    insetPixel(rayPointAtTarget(barrel, quarter, frame.bottom), curveX, curveY);
    int straightX = 0;
    int straightY = 0;
    insetPixel(rayPointAtTarget(builtInLens(LensChoice::NONE, frame), quarter, frame.bottom),
               straightX, straightY);
    ASSERT_GT(std::abs(curveX - chordX) + std::abs(curveY - chordY), 6)
        << "the bow is too small to see in the inset";

    const Screenshot frustum = shotAfterKey("f", startShot);
    EXPECT_TRUE(magentaNear(frustum, straightX, straightY)) << straightX << ", " << straightY;
    const Screenshot throughLens = shotAfterKey("l", frustum);
    EXPECT_TRUE(magentaNear(throughLens, curveX, curveY)) << curveX << ", " << curveY;
    EXPECT_FALSE(magentaNear(throughLens, chordX, chordY)) << chordX << ", " << chordY;
}

TEST_F(LensWindowTest, FramesThroughALensDoNotAllocate) {
    shotAfterKey("l", startShot);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "barrel";
    const Screenshot barrel = settledShot();
    const Screenshot changed = shotAfterKey("k", barrel);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "barrel after k1 changed";
    shotAfterKey("g", changed);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "barrel with its grid lines";
}

// The example reconstruction with its camera given a strong barrel, SIMPLE_RADIAL k1 = -0.3, in a
// copy of its own: undistorting the photograph moves its pixels near the edges by tens of pixels
// and leaves those at the principal point, the photograph's centre, where they were.
class LensDataWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::SetUp());
        const std::string folder = session.makeRunFolder("run", true);
        const std::filesystem::path data = std::filesystem::path(folder) / "barrel";
        std::filesystem::copy(CAMVIEW_EXAMPLES_DATA "/maupertuis", data,
                              std::filesystem::copy_options::recursive);
        std::ofstream(data / "cameras.txt")
            << "1 SIMPLE_RADIAL 1919 1079 1847.53 959.5 539.5 -0.3\n";
        ASSERT_TRUE(session.startViewer(folder, {data.string(), "--up", "-z"}));
        ASSERT_NO_FATAL_FAILURE(waitForFirstFrame());
        ASSERT_TRUE(session.waitForScreen(
            [](const Screenshot& s) {
                return s.count({WIDTH - 200, 0, 200, 14}, isWhite) +
                           s.count({WIDTH - 200, 0, 200, 14}, [](Rgb p) { return p.r > 150; }) ==
                       0;
            },
            startShot))
            << "the photographs did not load";
        ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
        sleepMs(300);
        startShot = settledShot();
    }
};

TEST_F(LensDataWindowTest, UndistortingThePhotographMovesItsEdgesAndKeepsItsCentre) {
    EXPECT_TRUE(session.pressKey("Next"));
    const Screenshot photo = shotDifferentFrom(startShot);
    EXPECT_TRUE(session.pressKey("u"));
    const Screenshot undistorted = shotDifferentFrom(photo);
    // Right of the overlay's lines and the inset, along the photograph's left and right thirds,
    // and a small square at its centre. The observed points are drawn over both alike.
    const PixelRect centre{CENTRE_X - 15, CENTRE_Y - 15, 30, 30};
    const PixelRect rightSide{WIDTH - 200, 150, 180, 300};
    EXPECT_GT(countDifferences(photo, undistorted, rightSide, 24), area(rightSide) / 5);
    EXPECT_LT(countDifferences(photo, undistorted, centre, 24), area(centre) / 10);
}

}  // namespace
