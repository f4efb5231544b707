// The projection views at their edges in a real window: no hit point where the line of sight meets
// the grid behind the eye, the world's axes whole in the clip-space view, and a legible picture
// on the image plane. Where a world point
// lands in the inset is worked out with the viewer's own matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/camera.h"
#include "app/observer.h"
#include "app/projection.h"
#include "camview/math/frustum.h"
#include "camview/math/projection_matrices.h"
#include "viewer_window_fixture.h"

namespace {

// The inset's pixel (from the window's top-left) of a point given in the coordinates that
// toInsetClip takes to the inset's clip coordinates.
void insetPixel(const Matrix4& toInsetClip, const Vector3& point, int& x, int& y) {
    const float* m = toInsetClip.get();
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    x = INSET.x + static_cast<int>((cx / cw + 1) / 2 * static_cast<float>(INSET.width));
    y = INSET.y + INSET.height - 1 -
        static_cast<int>((cy / cw + 1) / 2 * static_cast<float>(INSET.height));
}

Matrix4 insetProjection() { return perspectiveMatrix(60, 1.6f, 1, 1000); }

// The grid's olive (0.5, 0.5, 0.2) at half opacity, also where smoothing covers a pixel in part.
bool isGridOlive(Rgb p) { return p.r >= 16 && std::abs(p.r - p.g) <= 10 && p.b * 10 < p.r * 7; }

// The frustum's magenta, also where smoothing covers a pixel in part.
bool isMagenta(Rgb p) { return p.r >= 120 && p.b >= 120 && p.g * 3 < p.r && p.g * 3 < p.b; }

// Red and green lines, also where smoothing covers a pixel only in part.
bool isReddish(Rgb p) { return p.r >= 100 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool isGreenish(Rgb p) { return p.g >= 100 && p.g > 2 * p.r && p.g > 2 * p.b; }

class TeachingWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::SetUp());
        runFolder = session.makeRunFolder("run", true);
        ASSERT_NO_FATAL_FAILURE(startViewerIn(runFolder));
        centredShot = pointerAtCentre();
        resetCamera();
        resetObserver();
    }

    // Presses the key repeat times and returns the settled picture once rect has changed.
    Screenshot afterKey(const std::string& key, int repeat, const PixelRect& rect) {
        EXPECT_TRUE(session.pressKey(key, repeat)) << key;
        return shotDifferentFromIn(centredShot, rect);
    }

    std::string runFolder;
    Screenshot centredShot;
};

TEST_F(TeachingWindowTest, NoHitPointWhereTheLineOfSightMeetsTheGridBehindTheEye) {
    int x = 0;
    int y = 0;
    insetPixel(insetProjection() * observerMatrix, {0, 0, 0}, x, y);
    const PixelRect aroundOrigin{x - 6, y - 6, 13, 13};
    // At home the camera looks down at the origin: the hit point's yellow square is there.
    EXPECT_GE(centredShot.countSolid(aroundOrigin, isPureYellow, 1), 4) << x << ", " << y;

    // 300 steps of 0.1 forward take the eye 20 units below the grid, still looking down: the
    // grid is behind it.
    const Screenshot below = afterKey("plus", 300, INSET);
    EXPECT_EQ(below.countSolid(aroundOrigin, isPureYellow, 1), 0) << x << ", " << y;
}

// The distances along the world's x and y axes, beyond the axes' own short stubs, at which the
// grid's red and green centre lines are missing in the clip-space view of the main view's
// projection for these settings; empty when both run unbroken.
std::string axisGapsInClipSpace(const Screenshot& clipSpace, const ProjectionSettings& settings) {
    // The clip-space view draws the world through the main view's projection and view, and the
    // cube's view through the inset's projection.
    const Matrix4 mainProjection = projectionMatrixFor(settings, 1.5f, cameraDistance);
    const Matrix4 worldToInset = insetProjection() *
                                 clipSpaceViewMatrix(observerMatrix, CLIP_SPACE_VIEW_DISTANCE) *
                                 mainProjection * viewMatrix;
    struct Axis {
        const char* name;
        Vector3 direction;
        float length;  // within the main view's frustum
        bool (*colour)(Rgb);
        bool acrossIsVertical;  // the line runs across the window rather than up it
    };
    const Axis axes[] = {{"x", {1, 0, 0}, 15, isReddish, true},
                         {"y", {0, 1, 0}, 10, isGreenish, false}};
    std::string gaps;
    for (const Axis& axis : axes) {
        for (int i = 0; i <= 60; ++i) {
            const float t = 3 + (axis.length - 3) * static_cast<float>(i) / 60;
            int x = 0;
            int y = 0;
            insetPixel(worldToInset, axis.direction * t, x, y);
            // The pixel and its neighbours on either side of the line, not along it.
            const PixelRect across =
                axis.acrossIsVertical ? PixelRect{x, y - 1, 1, 3} : PixelRect{x - 1, y, 3, 1};
            if (clipSpace.count(across, axis.colour) == 0) {
                gaps += std::string(" ") + axis.name + " " + std::to_string(t);
            }
        }
    }
    return gaps;
}

// The grid's centre lines run unbroken across the grid lines that cross them.
TEST_F(TeachingWindowTest, TheWorldsAxesAreWholeInClipSpace) {
    const Screenshot clipSpace = afterKey("n", 1, INSET);
    EXPECT_EQ(axisGapsInClipSpace(clipSpace, ProjectionSettings()), "");
}

// At the farthest near plane, the target's distance, the face-on grid and the target lie on the
// cube's near face: both show whole.
TEST_F(TeachingWindowTest, ClipSpaceIsWholeAtTheFarthestNearPlane) {
    ProjectionSettings farthest;
    farthest.nearZ = MAX_NEAR_PLANE;
    ASSERT_TRUE(session.pressKey("period", 12));
    const Screenshot clipSpace = afterKey("n", 1, INSET);
    EXPECT_EQ(axisGapsInClipSpace(clipSpace, farthest), "");
    int x = 0;
    int y = 0;
    const Matrix4 mainProjection = projectionMatrixFor(farthest, 1.5f, cameraDistance);
    insetPixel(insetProjection() * clipSpaceViewMatrix(observerMatrix, CLIP_SPACE_VIEW_DISTANCE) *
                   mainProjection * viewMatrix,
               cameraTarget, x, y);
    EXPECT_GE(clipSpace.countSolid({x - 8, y - 8, 17, 17}, isPureYellow, 2), 9)
        << "the target marker at " << x << ", " << y;
}

// The part of the inset well inside the image plane, 2 units ahead of the camera at home: the
// middle half of the box around its four corners.
PixelRect imagePlaneInterior() {
    const Matrix4 mainProjection = projectionMatrixFor(ProjectionSettings(), 1.5f, cameraDistance);
    const FrustumRectangle plane = frustumRectangle(mainProjection, cameraMatrix, 2);
    int left = INSET.x + INSET.width;
    int right = INSET.x;
    int top = INSET.y + INSET.height;
    int bottom = INSET.y;
    for (const Vector3& corner : plane.corners) {
        int x = 0;
        int y = 0;
        insetPixel(insetProjection() * observerMatrix, corner, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {left + (right - left) / 4, top + (bottom - top) / 4, (right - left) / 2,
            (bottom - top) / 2};
}

// The picture on the image plane is drawn at about the size the inset shows it: its grid lines
// show as lines, which a picture shrunk from the whole window turns into sparse specks, and a
// turn of the camera by 0.1 degree moves them by about as little.
TEST_F(TeachingWindowTest, TheImagePlanesPictureIsLegibleAndSteadyUnderASmallTurn) {
    const PixelRect interior = imagePlaneInterior();
    ASSERT_GT(area(interior), 2000) << interior.x << ", " << interior.y;
    const Screenshot frustum = afterKey("f", 1, INSET);
    const int lines = frustum.count(interior, isGridOlive);
    EXPECT_GE(lines, area(interior) / 4) << "pixels of the picture's grid lines";

    ASSERT_TRUE(session.movePointer(CENTRE_X + 1, CENTRE_Y));
    const Screenshot turned = shotDifferentFromIn(frustum, INSET);
    EXPECT_NEAR(turned.count(interior, isGridOlive), lines, lines / 20) << "after the turn";
}

// With the views swapped the camera's view is drawn after the observer's, yet the image plane
// shows the picture of the same frame: "p" saves the first frame after a turn, and that frame
// is the one every later frame repeats.
TEST_F(TeachingWindowTest, TheSwappedViewsImagePlaneShowsThePictureOfTheSameFrame) {
    const Screenshot swapped = afterKey("v", 1, INSET);
    ASSERT_TRUE(session.pressKey("f"));
    const Screenshot frustum = shotDifferentFromIn(swapped, {INSET.width + 20, 0, 600, HEIGHT});
    // One command, so that the turn and the key arrive before the same frame.
    ASSERT_EQ(
        runCommand({"xdotool", "mousemove", std::to_string(WindowSession::WINDOW_LEFT + 800),
                    std::to_string(WindowSession::WINDOW_TOP + 500), "key", "--delay", "0", "p"},
                   display()),
        0);
    Screenshot saved;
    for (int attempt = 0; attempt < 100 && saved.width == 0; ++attempt) {
        sleepMs(100);
        saved = readPng(runFolder + "/camview-0001.png");
    }
    ASSERT_EQ(saved.width, WIDTH) << "no screenshot saved";
    EXPECT_GT(countDifferences(frustum, saved, {0, 16, WIDTH, HEIGHT - 16}, 24), 1000)
        << "the turn changed the picture";
    // Once the notice of the save has gone, every frame is the saved one.
    Screenshot later;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& shot) {
            return countDifferences(saved, shot, {0, 0, WIDTH, HEIGHT}, 0) == 0;
        },
        later))
        << countDifferences(saved, later, {0, 0, WIDTH, HEIGHT}, 0) << " pixels differ";
}

// The image plane is half transparent: in the orthographic view, whose image plane is as large
// as the box and covers the inset, the world's axes behind it stay in sight.
TEST_F(TeachingWindowTest, TheWorldStaysInSightBehindALargeImagePlane) {
    int x = 0;
    int y = 0;
    insetPixel(insetProjection() * observerMatrix, {2.5f, 0, 0}, x, y);
    const PixelRect tip{x - 2, y - 2, 5, 5};
    ASSERT_GE(centredShot.count(tip, isReddish), 9) << "the x axis's tip at " << x << ", " << y;
    ASSERT_TRUE(session.pressKey("o"));
    const Screenshot orthographic = afterKey("f", 1, INSET);
    EXPECT_GE(orthographic.count(tip, isReddish), 9) << "behind the image plane";
}

// "9" brings the far plane nearer: looking down at a slant, the main view loses the far part of
// the grid, and "0" as often gives it back.
TEST_F(TeachingWindowTest, TheFarPlaneKeysCutTheFarGrid) {
    // Pitch 30: the window's lower rows see the grid farther away.
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y + 300));
    const PixelRect lowerMain{INSET.x + INSET.width + 2, HEIGHT / 2, 600, HEIGHT / 2 - 2};
    const Screenshot slanted = shotDifferentFromIn(centredShot, lowerMain);
    // Six halvings from 1000 put the far plane at 15.625.
    ASSERT_TRUE(session.pressKey("9", 6));
    const Screenshot near = shotDifferentFromIn(slanted, lowerMain);
    const int gridBefore = slanted.count(lowerMain, isGridOlive);
    EXPECT_LT(near.count(lowerMain, isGridOlive), gridBefore * 3 / 4) << gridBefore;

    ASSERT_TRUE(session.pressKey("0", 6));
    Screenshot restored;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& shot) {
            return countDifferences(slanted, shot, {0, 16, WIDTH, HEIGHT - 16}, 0) == 0;
        },
        restored))
        << "0 as often as 9 gives back the frame";
}

// Within the observer's reach the frustum view draws the far plane's rectangle too.
TEST_F(TeachingWindowTest, TheFrustumViewShowsANearFarPlane) {
    // Ten wheel steps take the observer back far enough to see the frustum's rectangles.
    ASSERT_TRUE(turnWheel(5, 10));
    const Screenshot back = shotDifferentFromIn(centredShot, INSET);
    const Screenshot frustum = afterKey("f", 1, INSET);
    ASSERT_TRUE(session.pressKey("9", 6));
    const Screenshot near = shotDifferentFromIn(frustum, INSET);
    int newMagenta = 0;
    for (int y = INSET.y; y < INSET.y + INSET.height; ++y) {
        for (int x = INSET.x; x < INSET.x + INSET.width; ++x) {
            newMagenta += isMagenta(near.at(x, y)) && !isMagenta(frustum.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GE(newMagenta, 100) << "pixels of the far plane's rectangle and edges";
}

// "s" puts the demo scene's boxes and floor into the world, in both views, and takes them out
// again.
TEST_F(TeachingWindowTest, TheDemoSceneKeyShowsAndHidesTheBoxes) {
    for (const char* file : {"demo_scene.obj", "demo_scene.mtl"}) {
        std::filesystem::copy_file(std::string(CAMVIEW_ASSETS) + "/" + file,
                                   runFolder + "/" + file);
    }
    const PixelRect mainView{INSET.x + INSET.width + 2, 16, WIDTH - INSET.width - 16, HEIGHT - 18};
    const Screenshot demo = afterKey("s", 1, mainView);
    EXPECT_GE(countDifferences(centredShot, demo, mainView, 24), 20000) << "the boxes and floor";
    EXPECT_GE(countDifferences(centredShot, demo, INSET, 24), 5000) << "in the observer's view";
    EXPECT_EQ(session.viewerErrors(), "");

    ASSERT_TRUE(session.pressKey("s"));
    Screenshot hidden;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& shot) {
            return countDifferences(centredShot, shot, {0, 16, WIDTH, HEIGHT - 16}, 0) == 0;
        },
        hidden))
        << "s again gives back the frame";
}

// In the clip-space view the demo scene's boxes appear too, as the projection warps them.
TEST_F(TeachingWindowTest, TheDemoSceneShowsInClipSpace) {
    for (const char* file : {"demo_scene.obj", "demo_scene.mtl"}) {
        std::filesystem::copy_file(std::string(CAMVIEW_ASSETS) + "/" + file,
                                   runFolder + "/" + file);
    }
    const Screenshot clipSpace = afterKey("n", 1, INSET);
    ASSERT_TRUE(session.pressKey("s"));
    const Screenshot demo = shotDifferentFromIn(clipSpace, INSET);
    EXPECT_GE(countDifferences(clipSpace, demo, INSET, 24), 600) << "the warped boxes";
    EXPECT_EQ(session.viewerErrors(), "");
}

// "p" names the file it saved at the window's top right for a moment; the file itself is the
// picture without the notice.
TEST_F(TeachingWindowTest, TheScreenshotKeySaysOnScreenWhichFileItSaved) {
    const PixelRect topRight{WIDTH - 250, 0, 250, 30};
    EXPECT_EQ(centredShot.count(topRight, isWhite), 0);
    ASSERT_TRUE(session.pressKey("p"));
    Screenshot notice;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& shot) { return shot.count(topRight, isWhite) >= 40; }, notice))
        << "no notice";
    const Screenshot saved = readPng(runFolder + "/camview-0001.png");
    EXPECT_EQ(countDifferences(centredShot, saved, {0, 0, WIDTH, HEIGHT}, 8), 0);
    Screenshot gone;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& shot) { return shot.count(topRight, isWhite) == 0; }, gone))
        << "the notice stays";
}

// The frustum marks the target with a cross on the line of sight.
TEST_F(TeachingWindowTest, TheFrustumMarksTheTargetWithACross) {
    // The end of the cross's left arm, beside the target.
    const Vector3 crossArm = cameraTarget + cameraLeft() * 0.5f;
    int x = 0;
    int y = 0;
    insetPixel(insetProjection() * observerMatrix, crossArm, x, y);
    const Screenshot frustum = afterKey("f", 1, INSET);
    EXPECT_GE(frustum.count({x - 3, y - 3, 7, 7}, isMagenta), 2) << x << ", " << y;
    EXPECT_EQ(centredShot.count({x - 3, y - 3, 7, 7}, isMagenta), 0) << x << ", " << y;
}

// The frustum shows which way is up with a triangle on the near rectangle's top edge.
TEST_F(TeachingWindowTest, TheFrustumShowsItsUpTriangle) {
    // Two steps of "." push the near plane to 1.5625, where the triangle stands clear of the
    // frustum's edges.
    ProjectionSettings settings;
    settings.nearZ = fartherNearPlane(fartherNearPlane(settings.nearZ));
    const Matrix4 mainProjection = projectionMatrixFor(settings, 1.5f, cameraDistance);
    const FrustumRectangle nearRectangle =
        frustumRectangle(mainProjection, cameraMatrix, settings.nearZ);
    const Vector3* c = nearRectangle.corners;
    const Vector3 apex = (c[0] + c[2]) * 0.5f + (c[3] - c[0]);
    int x = 0;
    int y = 0;
    insetPixel(insetProjection() * observerMatrix, apex, x, y);
    ASSERT_TRUE(session.pressKey("period", 2));
    const Screenshot frustum = afterKey("f", 1, INSET);
    EXPECT_GE(frustum.count({x - 3, y - 3, 7, 7}, isMagenta), 2) << x << ", " << y;
}

// The clip-space view labels the cube's axes where they leave it and names its near and far
// faces, each in its axis's pale colour, and captions the view at its top left.
TEST_F(TeachingWindowTest, ClipSpaceLabelsTheCubesAxesAndFaces) {
    const Screenshot clipSpace = afterKey("n", 1, INSET);
    // The labels' pale colours, also where the world's half-transparent grid crosses them: the
    // axis's channel well above the other two, which the world's pure colours leave near 0.
    const auto pale = [](int r, int g, int b) {
        const int top = std::max({r, g, b});
        const int others = r + g + b - top;
        return top >= 150 && std::min({r, g, b}) >= 90 && 2 * top >= others + 80;
    };
    const auto paleRed = [&](Rgb p) { return p.r > p.g + 40 && pale(p.r, p.g, p.b); };
    const auto paleGreen = [&](Rgb p) { return p.g > p.r + 40 && pale(p.r, p.g, p.b); };
    const auto paleBlue = [&](Rgb p) { return p.b > p.g + 40 && pale(p.r, p.g, p.b); };
    struct Label {
        const char* name;
        Vector3 point;  // in the cube's coordinates, just outside it
        std::function<bool(Rgb)> colour;
    };
    const Label labels[] = {
        {"x +1", {1.2f, 0, 0}, paleRed},         {"x -1", {-1.2f, 0, 0}, paleRed},
        {"y +1", {0, 1.12f, 0}, paleGreen},      {"y -1", {0, -1.12f, 0}, paleGreen},
        {"near face", {0, -1.2f, -1}, paleBlue}, {"far face", {0, -1.2f, 1}, paleBlue},
    };
    const Matrix4 cubeToInset =
        insetProjection() * clipSpaceViewMatrix(observerMatrix, CLIP_SPACE_VIEW_DISTANCE);
    for (const Label& label : labels) {
        int x = 0;
        int y = 0;
        insetPixel(cubeToInset, label.point, x, y);
        const PixelRect around{x - 45, y - 8, 90, 16};
        EXPECT_GE(clipSpace.count(around, label.colour), 15)
            << label.name << " at " << x << ", " << y;
        EXPECT_EQ(centredShot.count(around, label.colour), 0) << label.name;
    }
    const PixelRect caption{INSET.x + 2, INSET.y + 2, 300, 26};
    EXPECT_GE(
        clipSpace.count(caption, [](Rgb p) { return p.r >= 200 && p.g >= 200 && p.b >= 200; }), 150)
        << "the caption";
}

// The depth curve's light blue line, also where smoothing covers a pixel mostly.
bool isCurveBlue(Rgb p) { return p.b >= 150 && p.g >= 100 && p.r + 40 < p.g; }

// How high the depth curve stands halfway along its distance axis, as a share of its height,
// from its pixels in rect; -1 when there are none.
double curveShareHalfway(const Screenshot& shot, const PixelRect& rect) {
    int left = rect.x + rect.width;
    int right = rect.x - 1;
    int top = rect.y + rect.height;
    int bottom = rect.y - 1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (isCurveBlue(shot.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int middle = (left + right) / 2;
    int rows = 0;
    int rowSum = 0;
    for (int y = top; y <= bottom; ++y) {
        if (isCurveBlue(shot.at(middle, y))) {
            ++rows;
            rowSum += y;
        }
    }
    if (rows == 0 || bottom <= top) {
        return -1;
    }
    return (bottom - static_cast<double>(rowSum) / rows) / (bottom - top);
}

// The clip-space view's lower right plots the main view's depth z against the distance from the
// near to the far plane: in perspective most of the depth is spent close to the near plane, so
// that halfway to the far plane the curve stands almost at the top, less so when the planes lie
// close together; in orthographic it is a straight line.
TEST_F(TeachingWindowTest, TheDepthCurveFollowsTheNearAndFarPlanes) {
    const PixelRect corner{INSET.x + INSET.width - 135, INSET.y + INSET.height - 110, 135, 110};
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, int>> keys;
        ProjectionSettings settings;
    };
    ProjectionSettings close;
    close.nearZ = 1;
    for (int i = 0; i < 7; ++i) {
        close.nearZ = fartherNearPlane(close.nearZ);
    }
    close.farZ = MIN_FAR_PLANE;
    ProjectionSettings orthographic;
    orthographic.orthographic = true;
    const Row rows[] = {
        {"perspective from 1 to 1000", {{"n", 1}}, ProjectionSettings()},
        {"perspective from 4.77 to 12.5", {{"period", 7}, {"9", 7}}, close},
        {"orthographic", {{"r", 1}, {"o", 1}}, orthographic},
    };
    Screenshot previous = centredShot;
    for (const Row& row : rows) {
        for (const auto& [key, presses] : row.keys) {
            ASSERT_TRUE(session.pressKey(key, presses)) << row.name;
        }
        const Matrix4 projection = projectionMatrixFor(row.settings, 1.5f, cameraDistance);
        const float nearZ = nearDistance(projection);
        const float farZ = farDistance(projection);
        const float halfway = 0.5f * (nearZ + farZ);
        const float* m = projection.get();
        const double depth = (m[14] - m[10] * halfway) / (m[15] - m[11] * halfway);
        const double expected = (depth + 1) / 2;
        // Waits for the curve of the last key.
        Screenshot shot;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) {
                return std::abs(curveShareHalfway(s, corner) - expected) <= 0.07;
            },
            shot))
            << row.name << ": the curve stands at " << curveShareHalfway(shot, corner)
            << " of its height halfway, not " << expected;
        EXPECT_GT(countDifferences(previous, shot, corner, 24), 50) << row.name;
        previous = shot;
    }
}

}  // namespace
