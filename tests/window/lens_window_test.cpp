// The main view's lens in a real window: no lens leaves the picture as it was, barrel bows the
// grid's straight lines by what the lens formula predicts and leaves the overlay straight, the
// fisheye sees farther out than the widest pinhole, the frustum's outlines curve, a frame through
// a lens allocates nothing; a data camera's photograph undistorted puts its features where the
// numbers say, and through the camera's own lens it shows as taken.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/camera.h"
#include "app/lens_warp.h"
#include "app/observer.h"
#include "app/screenshot.h"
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

// The world point depth units (10 by default: the target's distance) ahead of the camera at home
// on the ray the lens sends to the frame's normalised point (x, y), y down.
Vector3 rayPointAtTarget(const Lens& lens, double x, double y,
                         float depth = static_cast<float>(cameraDistance)) {
    camview::Vec2 ideal{};
    EXPECT_TRUE(
        camview::undistortPoint(lens.model, {x / lens.frameUnit, y / lens.frameUnit}, ideal));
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

// With the far plane brought within the observer's reach, its outline follows the lens as the
// target's does: along its bottom edge through the ray of the bottom pixel a quarter of the way
// across, away from the chord.
TEST_F(LensWindowTest, TheFarPlanesOutlineCurvesThroughTheLens) {
    resetCamera();
    resetObserver();
    // Ten wheel steps take the observer back far enough to see the far plane clear of the rest.
    for (int step = 0; step < 10; ++step) {
        zoomObserverSteps(-1);
    }
    ASSERT_TRUE(turnWheel(5, 10));
    startShot = shotDifferentFromIn(startShot, INSET);
    // Six halvings of the far plane's 1000 units: within reach, beyond the target.
    constexpr float farPlane = 1000.0f / 64;
    const NormalisedRect frame = startFrame();
    const double quarter = frame.left + 0.25 * (frame.right - frame.left);
    const Lens barrel = builtInLens(LensChoice::BARREL, frame);
    int chordX = 0;
    int chordY = 0;
    insetPixel(0.5f * (rayPointAtTarget(barrel, frame.left, frame.bottom, farPlane) +
                       rayPointAtTarget(barrel, 0, frame.bottom, farPlane)),
               chordX, chordY);
    int curveX = 0;
    int curveY = 0;
    insetPixel(rayPointAtTarget(barrel, quarter, frame.bottom, farPlane), curveX, curveY);
    int straightX = 0;
    int straightY = 0;
    insetPixel(
        rayPointAtTarget(builtInLens(LensChoice::NONE, frame), quarter, frame.bottom, farPlane),
        straightX, straightY);
    ASSERT_GT(std::abs(curveX - chordX) + std::abs(curveY - chordY), 6)
        << "the bow is too small to see in the inset";
    ASSERT_TRUE(curveX > INSET.x && curveX < INSET.x + INSET.width && curveY > INSET.y &&
                curveY < INSET.y + INSET.height)
        << curveX << ", " << curveY;

    const Screenshot frustum = shotAfterKey("f", startShot);
    const Screenshot nearFar = shotAfterKey("9", frustum, 6);
    EXPECT_TRUE(magentaNear(nearFar, straightX, straightY)) << straightX << ", " << straightY;
    const Screenshot throughLens = shotAfterKey("l", nearFar);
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

// The viewer on camera data, started once the photographs are in (the progress line at the top
// right has gone), with the pointer at the window's centre.
class PhotoDataWindowTest : public ViewerWindowTest {
  protected:
    void startWithPhotos(const std::string& folder, const std::vector<std::string>& arguments) {
        ASSERT_TRUE(startCountingViewer(folder, arguments));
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

// The example reconstruction with its camera given a strong barrel, SIMPLE_RADIAL k1 = -0.3, in a
// copy of its own: undistorting the photograph moves its pixels near the edges by tens of pixels
// and leaves those at the principal point, the photograph's centre, where they were.
class LensDataWindowTest : public PhotoDataWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PhotoDataWindowTest::SetUp());
        const std::string folder = session.makeRunFolder("run", true);
        const std::filesystem::path data = std::filesystem::path(folder) / "barrel";
        std::filesystem::copy(CAMVIEW_EXAMPLES_DATA "/maupertuis", data,
                              std::filesystem::copy_options::recursive);
        std::ofstream(data / "cameras.txt")
            << "1 SIMPLE_RADIAL 1919 1079 1847.53 959.5 539.5 -0.3\n";
        ASSERT_NO_FATAL_FAILURE(startWithPhotos(folder, {data.string(), "--up", "-z"}));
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

// A camera of our own at the origin looking down +z, RADIAL with f 400, the principal point at
// the centre of its 640 x 480 photograph and k1 = -0.25, and four points 4 units ahead. Each
// keypoint is where the lens puts its point, the first 3 px right and 2 px up of it: its error
// through the lens is 3.606 px, the others' 0. The photograph is grey with a magenta disc of
// radius 9 at every keypoint, so that the window shows where the photograph has each one.
struct MarkedPoint {
    double x, y, z;
    // Where the lens puts the point, and the keypoint.
    double lensU, lensV;
    double keypointU, keypointV;
    // Worked out from the numbers above by a short script: the pinhole's pixel f (x, y) / z + c,
    // and the pinhole pixel of the keypoint's ray (the lens inverted by Newton's method).
    double pinholeU, pinholeV;
    double undistortedU, undistortedV;
};
constexpr MarkedPoint MARKED_POINTS[] = {
    {2, 1.2, 4, 503, 349.8, 506, 347.8, 520, 360, 523.6227, 358.0136},
    {-2, -1.2, 4, 137, 130.2, 137, 130.2, 120, 120, 120, 120},
    {2, -1.2, 4, 503, 130.2, 503, 130.2, 520, 120, 520, 120},
    {0, 1.4, 4, 320, 375.7125, 320, 375.7125, 320, 380, 320, 380},
};
constexpr int MARKED_WIDTH = 640;
constexpr int MARKED_HEIGHT = 480;
constexpr double DISC_RADIUS = 9;
// The photograph's letterbox in the window: 1067 of 1200 pixels wide, centred, 800 high.
constexpr double LETTERBOX_X = 66;
constexpr double SCALE_X = 1067.0 / MARKED_WIDTH;
constexpr double SCALE_Y = static_cast<double>(HEIGHT) / MARKED_HEIGHT;

struct WindowPoint {
    double x, y;
};

WindowPoint toWindow(double u, double v) { return {LETTERBOX_X + u * SCALE_X, v * SCALE_Y}; }

double distance(const WindowPoint& a, const WindowPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The photograph's magenta, also blended with its grey at the disc's rim.
bool isDiscMagenta(Rgb p) { return p.r >= 150 && p.b >= 150 && p.g * 2 < p.r && p.g * 2 < p.b; }

// The centre (pixel centres at +0.5) of the pixels that pass the test in the square of side
// 2 reach + 1 around the point; NaN when none does.
WindowPoint centroidNear(const Screenshot& shot, const WindowPoint& around, int reach,
                         bool (*test)(Rgb)) {
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    const int cx = static_cast<int>(around.x);
    const int cy = static_cast<int>(around.y);
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height && test(shot.at(x, y))) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
        }
    }
    if (count == 0) {
        return {std::nan(""), std::nan("")};
    }
    return {sumX / count, sumY / count};
}

bool writeMarkedPhoto(const std::string& path) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(MARKED_WIDTH) * MARKED_HEIGHT * 3, 128);
    for (int row = 0; row < MARKED_HEIGHT; ++row) {
        // The photograph's top row is its row 0; the PNG writer takes rows from the bottom up.
        unsigned char* line =
            rgb.data() + static_cast<std::size_t>(MARKED_HEIGHT - 1 - row) * MARKED_WIDTH * 3;
        for (int column = 0; column < MARKED_WIDTH; ++column) {
            for (const MarkedPoint& point : MARKED_POINTS) {
                if (std::hypot(column + 0.5 - point.keypointU, row + 0.5 - point.keypointV) <=
                    DISC_RADIUS) {
                    line[3 * column] = 255;
                    line[3 * column + 1] = 0;
                    line[3 * column + 2] = 255;
                }
            }
        }
    }
    std::string error;
    return writePng(path, MARKED_WIDTH, MARKED_HEIGHT, rgb.data(), error);
}

// For every point, where the window shows its disc and its green square against where they
// should be, within 1.5 pixels (the thumbnail's and the grids' smoothing, the square's
// rounding to whole pixels), and the error the window shows (from the square to the disc)
// against the one expected, within the two together.
void expectOnScreen(const Screenshot& shot, const char* state,
                    WindowPoint (*discAt)(const MarkedPoint&),
                    WindowPoint (*squareAt)(const MarkedPoint&)) {
    for (const MarkedPoint& point : MARKED_POINTS) {
        const WindowPoint disc = centroidNear(shot, discAt(point), 40, isDiscMagenta);
        const WindowPoint square = centroidNear(shot, squareAt(point), 12, isPureGreen);
        const std::string row = std::string(state) + ", point at (" +
                                std::to_string(point.keypointU) + ", " +
                                std::to_string(point.keypointV) + ")";
        EXPECT_NEAR(disc.x, discAt(point).x, 1.5) << row;
        EXPECT_NEAR(disc.y, discAt(point).y, 1.5) << row;
        EXPECT_NEAR(square.x, squareAt(point).x, 1.5) << row;
        EXPECT_NEAR(square.y, squareAt(point).y, 1.5) << row;
        EXPECT_NEAR(distance(disc, square), distance(discAt(point), squareAt(point)), 2.0) << row;
    }
}

class LensMarkedDataWindowTest : public PhotoDataWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PhotoDataWindowTest::SetUp());
        const std::filesystem::path data =
            std::filesystem::path(session.makeRunFolder("run", true)) / "marked";
        std::filesystem::create_directories(data);
        std::ofstream(data / "cameras.txt") << "1 RADIAL 640 480 400 320 240 -0.25 0\n";
        std::ofstream images(data / "images.txt");
        std::ofstream points(data / "points3D.txt");
        images << "1 1 0 0 0 0 0 0 1 photo.png\n";
        for (std::size_t i = 0; i < std::size(MARKED_POINTS); ++i) {
            const MarkedPoint& p = MARKED_POINTS[i];
            images << p.keypointU << ' ' << p.keypointV << ' ' << i + 1 << ' ';
            points << i + 1 << ' ' << p.x << ' ' << p.y << ' ' << p.z << " 255 255 255 0 1 " << i
                   << '\n';
        }
        images << '\n';
        // Not observed: a point far below puts the ground, and the world's axes on it, out of
        // the view, clear of the discs.
        points << std::size(MARKED_POINTS) + 1 << " 0 20 4 255 255 255 0\n";
        images.close();
        points.close();
        ASSERT_TRUE(writeMarkedPhoto((data / "photo.png").string()));
        ASSERT_NO_FATAL_FAILURE(
            startWithPhotos(data.parent_path().string(), {data.string(), "--up", "-y"}));
        // The view, its photograph drawn whole.
        EXPECT_TRUE(session.pressKey("Next"));
        const Screenshot selected = shotDifferentFrom(startShot);
        EXPECT_TRUE(session.pressKey("i"));
        photo = shotDifferentFrom(selected);
    }

    Screenshot photo;
};

WindowPoint keypointOf(const MarkedPoint& p) { return toWindow(p.keypointU, p.keypointV); }
WindowPoint pinholeOf(const MarkedPoint& p) { return toWindow(p.pinholeU, p.pinholeV); }
WindowPoint undistortedOf(const MarkedPoint& p) { return toWindow(p.undistortedU, p.undistortedV); }
WindowPoint lensOf(const MarkedPoint& p) { return toWindow(p.lensU, p.lensV); }

// The photograph as taken shows each disc at its keypoint and each square at the pinhole's pixel:
// the error on screen is the pinhole's, 18.6 to 19.8 px at the sides. Undistorted, the discs move
// to the pinhole's pixels of their rays and the squares stay: the error on screen falls to what
// the lens leaves, 4.1 px for the first point (its 3.6 px through the lens, magnified by the
// undistortion there) and 0 for the others.
TEST_F(LensMarkedDataWindowTest, UndistortingThePhotographMovesTheErrorOnScreenAsPredicted) {
    expectOnScreen(photo, "as taken", keypointOf, pinholeOf);
    EXPECT_TRUE(session.pressKey("u"));
    expectOnScreen(shotDifferentFrom(photo), "undistorted", undistortedOf, pinholeOf);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "undistorted";
}

// The camera's own lens on the main view shows the photograph as it was taken, each disc at its
// keypoint (not pulled in again by a second barrel), and the squares where the lens puts the
// points: on screen, the errors through the lens.
TEST_F(LensMarkedDataWindowTest, TheCamerasOwnLensShowsThePhotographAsTaken) {
    Screenshot previous = photo;
    for (int lens = 0; lens < 4; ++lens) {
        EXPECT_TRUE(session.pressKey("l"));
        previous = shotDifferentFromIn(previous, RIGHT_OF_INSET);
    }
    expectOnScreen(settledShot(), "own lens", keypointOf, lensOf);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "own lens";
}

// The barrel example, whose lens keeps the photograph's corners: through its own lens the
// photograph fills its letterbox to the edges as taken, no black margin where the grid's cells
// cross the photograph's edge (there the rays sample its edge pixels, which the lens sends back
// out of the frame), where the barrel of "l" leaves black what the photograph does not show.
class LensExampleWindowTest : public PhotoDataWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PhotoDataWindowTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(
            startWithPhotos(session.makeRunFolder("run", true),
                            {CAMVIEW_EXAMPLES_DATA "/maupertuis-radial", "--up", "-z"}));
    }
};

TEST_F(LensExampleWindowTest, TheCamerasOwnLensFillsTheFrameToItsEdges) {
    // 1919 x 1079 letterboxed into 1200 x 675 rows from row 62: bands along the inside of its
    // right and bottom edges, clear of the inset and the overlay.
    const PixelRect rightEdge{WIDTH - 10, 100, 10, 500};
    const PixelRect bottomEdge{INSET.x + INSET.width + 20, 62 + 675 - 10, 600, 10};
    EXPECT_TRUE(session.pressKey("Next"));
    const Screenshot asTaken = shotDifferentFrom(startShot);
    EXPECT_EQ(asTaken.count(rightEdge, isBlack), 0);
    EXPECT_EQ(asTaken.count(bottomEdge, isBlack), 0);
    EXPECT_TRUE(session.pressKey("l"));
    const Screenshot barrel = shotDifferentFromIn(asTaken, RIGHT_OF_INSET);
    EXPECT_GT(barrel.count(rightEdge, isBlack), area(rightEdge) / 10);
    Screenshot previous = barrel;
    for (int lens = 0; lens < 3; ++lens) {
        EXPECT_TRUE(session.pressKey("l"));
        previous = shotDifferentFromIn(previous, RIGHT_OF_INSET);
    }
    const Screenshot ownLens = settledShot();
    EXPECT_EQ(ownLens.count(rightEdge, isBlack), 0);
    EXPECT_EQ(ownLens.count(bottomEdge, isBlack), 0);
}

}  // namespace
