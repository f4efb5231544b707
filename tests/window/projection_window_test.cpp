// The projection's views and controls in a real window: camview under its own Xvfb, keys and
// pointer motion through xdotool, screenshots checked by pixels with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "viewer_window_fixture.h"

namespace {

// Everything below the overlay's first line, which follows the pointer.
constexpr PixelRect BELOW_POINTER_LINE{0, 16, WIDTH, HEIGHT - 16};
constexpr double PI = 3.14159265358979323846;

// The grid's olive (0.5, 0.5, 0.2) at half opacity over the main view's black, also where line
// smoothing covers a pixel only in part.
bool isGridOlive(Rgb p) { return p.r >= 16 && std::abs(p.r - p.g) <= 10 && p.b * 10 < p.r * 7; }

// The main view's black as the half-transparent image plane shows it over the observer's grey,
// and the main view's own black.
bool isPictureBlack(Rgb p) { return p.r <= 18 && p.g <= 18 && p.b <= 18; }

// The frustum's and the clip-space cube's magenta, also where line smoothing covers a pixel in
// part over the inset's grey.
bool isMagenta(Rgb p) { return p.r >= 120 && p.b >= 120 && p.g * 3 < p.r && p.g * 3 < p.b; }

// The window outside the inset, below the overlay's pointer line: the main view's own pixels.
constexpr PixelRect MAIN_RIGHT_OF_INSET{INSET.x + INSET.width + 1, 16,
                                        WIDTH - INSET.x - INSET.width - 1, HEIGHT - 16};
constexpr PixelRect MAIN_ABOVE_INSET{0, 16, WIDTH, INSET.y - 17};

// The centres of the grid lines that cross window row y between x0 and x1, left to right.
std::vector<double> gridLineCentres(const Screenshot& shot, int y, int x0, int x1) {
    std::vector<double> centres;
    int start = -1;
    for (int x = x0; x <= x1; ++x) {
        const bool grid = x < x1 && isGridOlive(shot.at(x, y));
        if (grid && start < 0) {
            start = x;
        } else if (!grid && start >= 0) {
            centres.push_back(0.5 * (start + x - 1));
            start = -1;
        }
    }
    return centres;
}

// The median distance in pixels between neighbouring grid lines that cross a window row, taken
// on the first row from y on that no line of the grid runs along; 0 when none within 20 rows
// has three lines crossing it.
double gridSpacing(const Screenshot& shot, int y) {
    for (int row = y; row < y + 20; ++row) {
        if (isGridOlive(shot.at(WIDTH - 40, row)) || isGridOlive(shot.at(340, row))) {
            continue;
        }
        const std::vector<double> centres = gridLineCentres(shot, row, 330, WIDTH - 10);
        if (centres.size() < 3) {
            continue;
        }
        std::vector<double> gaps;
        for (size_t i = 1; i < centres.size(); ++i) {
            gaps.push_back(centres[i] - centres[i - 1]);
        }
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        return gaps[gaps.size() / 2];
    }
    return 0;
}

// Pixels between grid lines one unit apart on the grid face-on 10 units ahead: the window's
// 400 pixels of half height span 10 tan(fov / 2) units.
double faceOnSpacing(double fovYDegrees) { return 40 / std::tan(fovYDegrees / 2 * PI / 180); }

class ProjectionWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::SetUp());
        const std::string folder = session.makeRunFolder("run", true);
        ASSERT_TRUE(startCountingViewer(folder));
        ASSERT_NO_FATAL_FAILURE(waitForFirstFrame());
        // Keys go to the window under the pointer. At the window's centre the pointer leaves
        // the camera at its home pose; the overlay's pointer line changes.
        homeShot = settledShot();
        ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
        ASSERT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(homeShot, s, POINTER_LINE, 24) > 0;
            },
            startShot));
        startShot = settledShot();
    }

    // Presses the keys and returns the settled picture once it differs from reference in rect.
    Screenshot shotAfterKeys(const std::vector<std::string>& keys, const Screenshot& reference,
                             const PixelRect& rect) {
        for (const std::string& key : keys) {
            EXPECT_TRUE(session.pressKey(key)) << key;
        }
        Screenshot shot;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(reference, s, rect, 24) > 100; },
            shot))
            << "the picture did not change after the keys";
        return settledShot();
    }

    // Presses the keys and waits until rect shows exactly what it showed in reference.
    bool restoredAfterKeys(const std::vector<std::string>& keys, const Screenshot& reference,
                           const PixelRect& rect) {
        for (const std::string& key : keys) {
            EXPECT_TRUE(session.pressKey(key)) << key;
        }
        Screenshot shot;
        return session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(reference, s, rect, 0) == 0; },
            shot);
    }

    // The start-up frame before the pointer reached the window. startShot becomes the frame with
    // the pointer at the centre: the same view, but the overlay shows the yaw as -0.000 (the
    // negated zero offset) until "r" zeroes it again.
    Screenshot homeShot;
};

TEST_F(ProjectionWindowTest, FieldOfViewKeysScaleTheMainView) {
    // Row 650 lies between the grid's horizontal lines for each of these fields of view.
    EXPECT_NEAR(gridSpacing(startShot, 650), faceOnSpacing(100), 1) << "start-up";

    const Screenshot wider = shotAfterKeys({"bracketright"}, startShot, BELOW_POINTER_LINE);
    EXPECT_NEAR(gridSpacing(wider, 650), faceOnSpacing(105), 1) << "after ]";

    const Screenshot narrower =
        shotAfterKeys({"bracketleft", "bracketleft"}, wider, BELOW_POINTER_LINE);
    EXPECT_NEAR(gridSpacing(narrower, 650), faceOnSpacing(95), 1) << "after [ twice";

    EXPECT_TRUE(restoredAfterKeys({"bracketright"}, startShot, BELOW_POINTER_LINE))
        << "] after [ twice gives back the start-up main view";
}

TEST_F(ProjectionWindowTest, OrthographicKeepsGridLinesParallel) {
    // Pitch 20: the camera looks down at the grid at a slant.
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y + 200));
    Screenshot perspective;
    ASSERT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) {
            return countDifferences(startShot, s, BELOW_POINTER_LINE, 24) > 100;
        },
        perspective));
    perspective = settledShot();
    // Looking down towards -y, the window's lower rows see the grid farther away: its lines
    // come closer together there, they converge.
    const double nearPerspective = gridSpacing(perspective, 150);
    const double farPerspective = gridSpacing(perspective, 650);
    ASSERT_GT(farPerspective, 0);
    EXPECT_GT(nearPerspective / farPerspective, 1.4) << farPerspective << " " << nearPerspective;

    const Screenshot orthographic = shotAfterKeys({"o"}, perspective, BELOW_POINTER_LINE);
    // The box is as wide as the frustum 10 units ahead: lines one unit apart, everywhere.
    EXPECT_NEAR(gridSpacing(orthographic, 150), faceOnSpacing(100), 1.5);
    EXPECT_NEAR(gridSpacing(orthographic, 650), faceOnSpacing(100), 1.5);

    EXPECT_TRUE(restoredAfterKeys({"o"}, perspective, BELOW_POINTER_LINE))
        << "o twice gives back the perspective main view";
}

TEST_F(ProjectionWindowTest, ResetRestoresTheProjectionAfterWiderAndOrthographic) {
    shotAfterKeys({"bracketright", "bracketright", "o"}, startShot, BELOW_POINTER_LINE);
    EXPECT_TRUE(restoredAfterKeys({"r"}, homeShot, BELOW_POINTER_LINE))
        << "r gives back the start-up main view";
}

TEST_F(ProjectionWindowTest, FrustumShowsInTheInsetWithTheMainViewsPicture) {
    EXPECT_EQ(startShot.count(INSET, isMagenta), 0) << "start-up";
    const int startBlack = startShot.count(INSET, isPictureBlack);

    const Screenshot frustum = shotAfterKeys({"f"}, startShot, INSET);
    const int magenta = frustum.count(INSET, isMagenta);
    EXPECT_GE(magenta, 1500) << "the frustum's edges and its footprint";
    // The picture on the image plane: the main view's black, half transparent over the grey.
    const int pictureBlack = frustum.count(INSET, isPictureBlack);
    EXPECT_GE(pictureBlack, startBlack + 100) << startBlack;
    // The main view itself does not change.
    EXPECT_EQ(countDifferences(startShot, frustum, MAIN_RIGHT_OF_INSET, 0), 0);
    EXPECT_EQ(countDifferences(startShot, frustum, MAIN_ABOVE_INSET, 0), 0);

    // Turning the camera sweeps the footprint over the grid.
    ASSERT_TRUE(session.movePointer(CENTRE_X + 250, CENTRE_Y + 150));
    const Screenshot turned = shotAfterKeys({}, frustum, INSET);
    EXPECT_GE(countDifferences(frustum, turned, INSET, 24), 1000);
    EXPECT_GE(turned.count(INSET, isMagenta), 500);
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));

    EXPECT_TRUE(restoredAfterKeys({"f"}, startShot, BELOW_POINTER_LINE))
        << "f again gives back the start-up frame";
}

// Grid lines of the camera's picture: olive pixels with the picture's black beside them, which
// the observer's own grid lines over its grey never have.
int pictureGridPixels(const Screenshot& shot, const PixelRect& rect) {
    int found = 0;
    const int right = std::min(rect.x + rect.width, shot.width) - 2;
    const int bottom = std::min(rect.y + rect.height, shot.height) - 2;
    for (int y = std::max(rect.y, 0) + 2; y < bottom; ++y) {
        for (int x = std::max(rect.x, 0) + 2; x < right; ++x) {
            const bool blackBeside =
                isPictureBlack(shot.at(x - 2, y)) || isPictureBlack(shot.at(x + 2, y)) ||
                isPictureBlack(shot.at(x, y - 2)) || isPictureBlack(shot.at(x, y + 2));
            found += isGridOlive(shot.at(x, y)) && blackBeside ? 1 : 0;
        }
    }
    return found;
}

TEST_F(ProjectionWindowTest, ImagePlaneShowsTheCameraViewsPicture) {
    // With the views swapped the observer's view fills the window and the image plane is large.
    const Screenshot swapped = shotAfterKeys({"v"}, startShot, MAIN_RIGHT_OF_INSET);
    EXPECT_LT(swapped.countSolid(MAIN_RIGHT_OF_INSET, isPictureBlack, 1), 100) << "observer's view";
    EXPECT_LT(pictureGridPixels(swapped, MAIN_RIGHT_OF_INSET), 50) << "observer's view";

    const Screenshot frustum = shotAfterKeys({"f"}, swapped, MAIN_RIGHT_OF_INSET);
    EXPECT_GE(frustum.countSolid(MAIN_RIGHT_OF_INSET, isPictureBlack, 1), 5000)
        << "the picture's black";
    EXPECT_GE(pictureGridPixels(frustum, MAIN_RIGHT_OF_INSET), 500) << "the picture's grid";

    EXPECT_TRUE(restoredAfterKeys({"f", "v"}, startShot, BELOW_POINTER_LINE))
        << "f and v again give back the start-up frame";
}

TEST_F(ProjectionWindowTest, ImagePlaneFollowsTheWindowGrowingPastItsTexture) {
    // The picture's texture is made at the size of the first picture: here in a small window,
    // and made anew when the window grows past it. The pointer stays at the window's centre.
    ASSERT_TRUE(session.resizeWindow(600, 400));
    ASSERT_TRUE(session.movePointer(300, 200));
    Screenshot small;
    ASSERT_TRUE(session.waitForScreen([](const Screenshot& s) { return s.width == 600; }, small));
    small = settledShot();
    shotAfterKeys({"f"}, small, {13, 400 - 13 - 250, 400, 250});
    ASSERT_TRUE(session.resizeWindow(WIDTH, HEIGHT));
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    Screenshot grown;
    ASSERT_TRUE(session.waitForScreen([](const Screenshot& s) { return s.width == WIDTH; }, grown));
    grown = settledShot();

    // A second viewer whose first picture has the full window's size draws the same frame.
    WindowSession fresh;
    ASSERT_TRUE(fresh.startServer());
    ASSERT_TRUE(fresh.startViewer(fresh.makeRunFolder("fresh", true)));
    Screenshot first;
    ASSERT_TRUE(fresh.waitForScreen(showsFirstFrame, first));
    // Moved once the window is there, the pointer turns the yaw to -0 as in the first viewer.
    ASSERT_TRUE(fresh.movePointer(CENTRE_X, CENTRE_Y));
    ASSERT_TRUE(fresh.pressKey("f"));
    Screenshot reference;
    EXPECT_TRUE(fresh.waitForScreen(
        [&](const Screenshot& s) { return countDifferences(grown, s, BELOW_POINTER_LINE, 0) == 0; },
        reference))
        << countDifferences(grown, reference, BELOW_POINTER_LINE, 0) << " pixels differ";
}

TEST_F(ProjectionWindowTest, ClipSpaceShowsTheFixedCubeAndTheWarpedWorld) {
    const Screenshot cube = shotAfterKeys({"n"}, startShot, INSET);
    const int cubePixels = cube.count(INSET, isMagenta);
    EXPECT_GE(cubePixels, 1500) << "the cube's twelve edges";
    // Without the observer's world the inset keeps only the cube and the warped world.
    EXPECT_LT(cube.count(INSET, isGridOlive), startShot.count(INSET, isGridOlive));
    EXPECT_EQ(countDifferences(startShot, cube, MAIN_RIGHT_OF_INSET, 0), 0);

    // Turning the camera changes the warped grid; the cube stays where it is.
    ASSERT_TRUE(session.movePointer(CENTRE_X + 200, CENTRE_Y + 200));
    const Screenshot turned = shotAfterKeys({}, cube, INSET);
    EXPECT_GE(countDifferences(cube, turned, INSET, 24), 200);
    int cubeMoved = 0;
    for (int y = INSET.y; y < INSET.y + INSET.height; ++y) {
        for (int x = INSET.x; x < INSET.x + INSET.width; ++x) {
            cubeMoved += isMagenta(cube.at(x, y)) && !isMagenta(turned.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_LE(cubeMoved, cubePixels / 20) << "cube pixels that changed";
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));

    EXPECT_TRUE(restoredAfterKeys({"n"}, startShot, BELOW_POINTER_LINE))
        << "n again gives back the start-up frame";
}

TEST_F(ProjectionWindowTest, MatricesPanelShowsOnTheRightAndLeavesTheOverlay) {
    // The panel's 19 lines of light text on a dark backing stand in the window's lower right.
    const PixelRect lowerRight{CENTRE_X, CENTRE_Y, WIDTH - CENTRE_X, HEIGHT - CENTRE_Y};
    const auto isPanelText = [](Rgb p) { return p.r >= 150 && p.g >= 160 && p.b >= 180; };
    const auto isBacking = [](Rgb p) { return p.r <= 25 && p.g <= 25 && p.b >= 14 && p.b <= 40; };
    EXPECT_EQ(startShot.count(lowerRight, isPanelText), 0) << "start-up";

    const Screenshot panel = shotAfterKeys({"m"}, startShot, lowerRight);
    EXPECT_GE(panel.count(lowerRight, isPanelText), 3000);
    EXPECT_GE(panel.countSolid(lowerRight, isBacking, 2), 20000);
    // Nothing of it in the left half, where the overlay is: those pixels stay as they were.
    EXPECT_EQ(countDifferences(startShot, panel, {0, 0, CENTRE_X, HEIGHT}, 0), 0);

    EXPECT_TRUE(restoredAfterKeys({"m"}, startShot, BELOW_POINTER_LINE))
        << "m again gives back the start-up frame";
}

TEST_F(ProjectionWindowTest, FramesWithEveryProjectionViewDoNotAllocate) {
    EXPECT_EQ(allocationsOverFrames(10), 0u) << "start-up views";
    // Frustum with its picture, matrices panel and the orthographic projection.
    shotAfterKeys({"f", "m", "o"}, startShot, BELOW_POINTER_LINE);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "frustum, matrices panel, orthographic";
    // Clip space in the inset, the panel still on, perspective again.
    const Screenshot frustum = settledShot();
    shotAfterKeys({"n", "o"}, frustum, INSET);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "clip space, matrices panel, perspective";
}

}  // namespace

// However wide the view, its picture on the image plane is no larger than the cap: much of the
// inset's grey stays in sight beside the half-transparent picture, which without the cap covers
// all but about 2800 pixels of it through 150 degrees and 1000 in the orthographic view.
TEST_F(ProjectionWindowTest, AWideOrOrthographicViewsPictureLeavesTheInsetInSight) {
    const Screenshot frustum = shotAfterKeys({"f"}, startShot, INSET);
    const Screenshot wide =
        shotAfterKeys(std::vector<std::string>(10, "bracketright"), frustum, INSET);
    EXPECT_GE(wide.count(INSET, isInsetGrey), 6000) << "150 degrees";
    // The picture is there, and it is the camera's: its black.
    EXPECT_GE(wide.count(INSET, isPictureBlack), 3000) << "150 degrees";
    const Screenshot orthographic = shotAfterKeys({"o"}, wide, INSET);
    EXPECT_GE(orthographic.count(INSET, isInsetGrey), 6000) << "orthographic";
}
