// The followed point in a real window: "t" marks the target in the main view, the observer's
// view and clip space; a real click picks the point under the pointer; "a" and "t" add their
// lines to the matrices panel. Where a point lands is worked out with the geometry library's
// own steps through the viewer's matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/camera.h"
#include "app/observer.h"
#include "app/projection.h"
#include "camview/math/point_spaces.h"
#include "camview/math/projection_matrices.h"
#include "viewer_window_fixture.h"

namespace {

// The mark's pink (1, 0.4, 0.7), also where the observer's line covers a pixel only in part.
bool isPink(Rgb p) { return p.r >= 150 && p.g * 2 < p.r && p.b * 10 > p.r * 4 && p.b < p.r; }

// The screenshot pixel, from the top-left, of GL window coordinates (from the lower-left).
void screenPixel(const Vector3& window, int& x, int& y) {
    x = static_cast<int>(std::floor(window.x));
    y = HEIGHT - 1 - static_cast<int>(std::floor(window.y));
}

const ViewportTransform INSET_VIEWPORT{13, 13, 400, 250, 0, 1};
Matrix4 insetProjection() { return perspectiveMatrix(60, 1.6f, 1, 1000); }

// A square of side 2 radius + 1 around (x, y).
PixelRect around(int x, int y, int radius) {
    return {x - radius, y - radius, 2 * radius + 1, 2 * radius + 1};
}

// The matrices panel's 19 lines reach up to 13 + 19 * 13 + 12 pixels above the window's bottom;
// the band above them, at the panel's right, is what lines added to it fill.
constexpr PixelRect ABOVE_THE_PANEL{WIDTH - 300, HEIGHT - 13 - 259 - 60, 280, 56};
bool isPanelText(Rgb p) { return p.r >= 150 && p.g >= 160 && p.b >= 180; }

class PointWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewerWindowTest::SetUp());
        ASSERT_TRUE(startCountingViewer(session.makeRunFolder("run", true)));
        ASSERT_NO_FATAL_FAILURE(waitForFirstFrame());
        centredShot = pointerAtCentre();
        resetCamera();
        resetObserver();
    }

    Screenshot afterKey(const std::string& key, const Screenshot& reference,
                        const PixelRect& rect) {
        EXPECT_TRUE(session.pressKey(key)) << key;
        return shotDifferentFromIn(reference, rect);
    }

    // Waits until the pink mark shows around (x, y), then for a settled picture; the last picture
    // taken when it never does.
    Screenshot shotWithMarkAt(int x, int y) {
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) { return s.count(around(x, y, 9), isPink) >= 100; }, shot);
        return settledShot();
    }

    // Presses the key and waits until the window shows exactly what reference did below the
    // overlay's pointer line.
    bool restoredAfterKey(const std::string& key, const Screenshot& reference) {
        EXPECT_TRUE(session.pressKey(key)) << key;
        Screenshot shot;
        return session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(reference, s, {0, 16, WIDTH, HEIGHT - 16}, 0) == 0;
            },
            shot);
    }

    Screenshot centredShot;
};

TEST_F(PointWindowTest, TMarksTheTargetInEveryViewAndAgainGivesBackThePicture) {
    EXPECT_EQ(centredShot.count({0, 16, WIDTH, HEIGHT - 16}, isPink), 0) << "before t";
    ASSERT_TRUE(session.pressKey("t"));
    const Screenshot followed = shotWithMarkAt(CENTRE_X, CENTRE_Y);
    // The 16 pixel mark around the target's 10 pixel square: a frame 3 pixels wide.
    EXPECT_GE(followed.count(around(CENTRE_X, CENTRE_Y, 9), isPink), 100) << "main view";
    EXPECT_GE(followed.countSolid(around(CENTRE_X, CENTRE_Y, 4), isPureYellow, 1), 9)
        << "the target inside its mark";
    // In the observer's view, where the geometry library puts the target.
    int x = 0;
    int y = 0;
    screenPixel(followPoint(cameraTarget, observerMatrix, insetProjection(), INSET_VIEWPORT).window,
                x, y);
    EXPECT_GE(followed.countSolid(around(x, y, 6), isPink, 1), 9)
        << "observer's view, at " << x << ", " << y;

    // In clip space the mark stands at the target's normalised device coordinates in the cube.
    const Screenshot clipSpace = afterKey("n", followed, INSET);
    const PointThroughSpaces target = followPoint(
        cameraTarget, viewMatrix, projectionMatrixFor(ProjectionSettings(), 1.5f, cameraDistance),
        {0, 0, WIDTH, HEIGHT, 0, 1});
    screenPixel(followPoint(target.normalisedDevice,
                            clipSpaceViewMatrix(observerMatrix, CLIP_SPACE_VIEW_DISTANCE),
                            insetProjection(), INSET_VIEWPORT)
                    .window,
                x, y);
    EXPECT_GE(clipSpace.count(around(x, y, 8), isPink), 20) << "clip space, at " << x << ", " << y;

    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_TRUE(restoredAfterKey("t", centredShot)) << "t again gives back the picture";
}

// The pointer turns the camera as it moves; the click then picks the point drawn under it, and
// the mark stands on the clicked pixel, away from the target at the centre.
TEST_F(PointWindowTest, AClickInTheMainViewFollowsThePointUnderThePointer) {
    const int clickX = 750;
    const int clickY = 300;
    ASSERT_TRUE(session.movePointer(clickX, clickY));
    const Screenshot turned = shotDifferentFrom(centredShot);
    EXPECT_EQ(turned.count({0, 16, WIDTH, HEIGHT - 16}, isPink), 0) << "before the click";
    ASSERT_EQ(runCommand({"xdotool", "click", "1"}, display()), 0);
    const Screenshot picked = shotWithMarkAt(clickX, clickY);
    EXPECT_GE(picked.countSolid(around(clickX, clickY, 8), isPink, 2), 25)
        << "the mark on the clicked pixel";
    EXPECT_EQ(picked.count(around(CENTRE_X, CENTRE_Y, 12), isPink), 0) << "none at the target";
    // The observer sees the line of sight from the eye to the picked point.
    EXPECT_GE(picked.count(INSET, isPink), 40) << "observer's view";
    // A click in the inset picks nothing in the main view: the mark stays where it was.
    ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
    const Screenshot centred = shotDifferentFrom(picked);
    ASSERT_TRUE(session.movePointer(INSET.x + 200, INSET.y + 125));
    const Screenshot overInset = shotDifferentFrom(centred);
    ASSERT_EQ(runCommand({"xdotool", "click", "1"}, display()), 0);
    sleepMs(300);
    EXPECT_EQ(countDifferences(overInset, settledShot(), {0, 16, WIDTH, HEIGHT - 16}, 0), 0)
        << "a click in the inset";
}

// Through the fisheye (the third lens of "l") a pixel 180 pixels off the centre sees the world 36
// degrees off the axis, where the pinhole picture has it 28 degrees off: picked through the
// pinhole alone, the mark would land some 40 pixels nearer the centre.
TEST_F(PointWindowTest, AClickThroughTheLensFollowsThePointUnderThePointer) {
    ASSERT_TRUE(session.pressKey("l", 3));
    const Screenshot fisheye = shotDifferentFromIn(centredShot, {0, 16, WIDTH, HEIGHT - 16});
    const int clickX = 750;
    const int clickY = 300;
    ASSERT_TRUE(session.movePointer(clickX, clickY));
    shotDifferentFrom(fisheye);
    ASSERT_EQ(runCommand({"xdotool", "click", "1"}, display()), 0);
    const Screenshot picked = shotWithMarkAt(clickX, clickY);
    EXPECT_GE(picked.countSolid(around(clickX, clickY, 8), isPink, 2), 25)
        << "the mark on the clicked pixel";
}

TEST_F(PointWindowTest, AAndTAddTheirLinesToTheMatricesPanel) {
    // Without the panel, "a" shows nothing.
    ASSERT_TRUE(session.pressKey("a"));
    sleepMs(300);
    EXPECT_EQ(countDifferences(centredShot, settledShot(), {0, 16, WIDTH, HEIGHT - 16}, 0), 0)
        << "a without the panel";
    ASSERT_TRUE(session.pressKey("a"));
    const Screenshot panel = afterKey("m", centredShot, {CENTRE_X, CENTRE_Y, CENTRE_X, CENTRE_Y});
    EXPECT_EQ(panel.count(ABOVE_THE_PANEL, isPanelText), 0) << "the panel's 19 lines";
    // The calls' five lines and then the point's six grow the panel upwards.
    const Screenshot calls = afterKey("a", panel, ABOVE_THE_PANEL);
    EXPECT_GE(calls.count(ABOVE_THE_PANEL, isPanelText), 300) << "with the calls";
    const PixelRect higher{ABOVE_THE_PANEL.x, ABOVE_THE_PANEL.y - 78, ABOVE_THE_PANEL.width, 70};
    EXPECT_EQ(calls.count(higher, isPanelText), 0) << "above the calls";
    const Screenshot point = afterKey("t", calls, higher);
    EXPECT_GE(point.count(higher, isPanelText), 300) << "with the point";
    ASSERT_TRUE(session.pressKey("a"));
    ASSERT_TRUE(session.pressKey("t"));
    EXPECT_TRUE(restoredAfterKey("m", centredShot)) << "all off again";
}

// The point's marks and the panel's added lines are worked out afresh every frame, from the heap
// never.
TEST_F(PointWindowTest, FramesFollowingAPickedPointDoNotAllocate) {
    ASSERT_TRUE(session.movePointer(750, 300));
    shotDifferentFrom(centredShot);
    ASSERT_EQ(runCommand({"xdotool", "click", "1"}, display()), 0);
    const Screenshot picked = shotWithMarkAt(750, 300);
    for (const char* key : {"m", "a", "n"}) {
        ASSERT_TRUE(session.pressKey(key)) << key;
    }
    shotDifferentFromIn(picked, INSET);
    EXPECT_EQ(allocationsOverFrames(30), 0u) << "picked point, panel with calls, clip space";
}

}  // namespace
