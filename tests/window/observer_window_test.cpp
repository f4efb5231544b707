// The inset's observer in a real window: a left-button drag orbits it, "c" puts it back, the
// wheel and a right-button drag move it nearer and farther, a middle or shift and left drag pans
// it, "e" lets it follow the camera; the main view stays as it was. Where a world point lands in
// the inset is worked out with the viewer's own observer.
#include <gtest/gtest.h>

#include <string>

#include "app/observer.h"
#include "camview/math/projection_matrices.h"
#include "viewer_window_fixture.h"

namespace {

// The inset's projection at the default window size: 60 degrees high, 400 by 250 pixels.
Matrix4 insetProjection() { return perspectiveMatrix(60, 1.6f, 1, 1000); }

// The inset's pixel (from the window's top-left) where the observer shows a world point.
void insetPixel(const Vector3& point, int& x, int& y) {
    const Vector3 eye = observerMatrix * point;
    const Matrix4 projection = insetProjection();
    const float ndcX = (projection[0] * eye.x) / -eye.z;
    const float ndcY = (projection[5] * eye.y) / -eye.z;
    x = INSET.x + static_cast<int>((ndcX + 1) / 2 * static_cast<float>(INSET.width));
    y = INSET.y + INSET.height - 1 - static_cast<int>((ndcY + 1) / 2 * INSET.height);
}

// The line of sight's hit point, a yellow square, is drawn within a few pixels of (x, y).
bool showsHitPointAt(const Screenshot& shot, int x, int y) {
    return shot.countSolid({x - 6, y - 6, 13, 13}, isPureYellow, 1) >= 4;
}

class ObserverWindowTest : public ViewerWindowTest {
  protected:
    static int modelPixels(const Screenshot& shot) { return shot.count(INSET, isModelYellow); }

    // Orbits the observer to where the whole camera model shows near the inset's middle.
    Screenshot orbitToTheModel(const Screenshot& before) {
        EXPECT_TRUE(drag(1, CENTRE_X, CENTRE_Y, CENTRE_X + 60, CENTRE_Y - 20));
        return shotDifferentFromIn(before, INSET);
    }
};

TEST_F(ObserverWindowTest, LeftDragOrbitsTheInsetAndLeavesTheMainViewAsItWas) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    ASSERT_TRUE(drag(1, CENTRE_X, CENTRE_Y, CENTRE_X + 100, CENTRE_Y + 40));
    const Screenshot after = shotDifferentFromIn(before, INSET);
    EXPECT_GT(countDifferences(before, after, INSET, 24), 5000);
    // The pointer moved with a button held: the camera did not turn, and the overlay still
    // shows the pointer where the drag began.
    EXPECT_EQ(countDifferences(before, after, RIGHT_OF_INSET, 24), 0);
    EXPECT_EQ(countDifferences(before, after, ABOVE_INSET, 24), 0);

    ASSERT_TRUE(session.pressKey("c"));
    Screenshot reset;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) { return countDifferences(before, s, INSET, 24) == 0; }, reset))
        << "\"c\" did not give back the start-up inset";
}

TEST_F(ObserverWindowTest, WheelAndRightDragChangeTheModelsSizeInTheInset) {
    startViewer(true);
    const Screenshot orbited = orbitToTheModel(pointerAtCentre());
    const int seen = modelPixels(orbited);
    ASSERT_GE(seen, 3000) << "the camera model is not in view after orbiting";

    struct Row {
        const char* name;
        int wheelButton;
        int rightDragPixels;
        double lowShare;
        double highShare;
    };
    // Each wheel step is 10 % of the observer's 15 units from the point it looks at; the model
    // is only about 5 units from the eye, so its picture grows and shrinks by several times.
    const Row rows[] = {
        {"two wheel steps nearer", 4, 0, 1.5, 8},
        {"four wheel steps farther", 5, 0, 0.03, 0.7},
        {"right drag down, farther", 0, 40, 0.03, 0.7},
        {"right drag up, nearer", 0, -20, 1.5, 8},
    };
    for (const Row& row : rows) {
        Screenshot before = settledShot();
        if (row.wheelButton != 0) {
            ASSERT_TRUE(turnWheel(row.wheelButton, row.wheelButton == 4 ? 2 : 4)) << row.name;
        } else {
            ASSERT_TRUE(drag(3, CENTRE_X, CENTRE_Y, CENTRE_X, CENTRE_Y + row.rightDragPixels))
                << row.name;
        }
        const Screenshot after = shotDifferentFromIn(before, INSET);
        const double share = static_cast<double>(modelPixels(after)) / modelPixels(before);
        EXPECT_GE(share, row.lowShare) << row.name;
        EXPECT_LE(share, row.highShare) << row.name;
        // Only the inset changes.
        EXPECT_EQ(countDifferences(before, after, RIGHT_OF_INSET, 24), 0) << row.name;
        ASSERT_TRUE(session.pressKey("c")) << row.name;
        orbitToTheModel(settledShot());
    }
}

// The camera at home looks at the world's origin, where the inset draws the hit point.
TEST_F(ObserverWindowTest, MiddleAndShiftLeftDragsPanTheInsetsWorldWithThePointer) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    struct Row {
        const char* name;
        int button;
        const char* heldKey;
        int dx, dy;
    };
    const Row rows[] = {{"middle drag", 2, "", 80, 40},
                        {"shift and left drag", 1, "shift", -90, 30}};
    for (const Row& row : rows) {
        ASSERT_TRUE(drag(row.button, CENTRE_X, CENTRE_Y, CENTRE_X + row.dx, CENTRE_Y + row.dy, 10,
                         row.heldKey))
            << row.name;
        resetObserver();
        panObserver(row.dx, row.dy, INSET.height, insetProjection());
        int x = 0;
        int y = 0;
        insetPixel({0, 0, 0}, x, y);
        Screenshot panned;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return showsHitPointAt(s, x, y); }, panned))
            << row.name << " at " << x << ", " << y;
        // The pan moved the world by the drag, not orbited it: the camera model moved alike.
        EXPECT_FALSE(showsHitPointAt(panned, x - row.dx, y - row.dy)) << row.name;
        EXPECT_EQ(countDifferences(before, panned, RIGHT_OF_INSET, 24), 0) << row.name;

        ASSERT_TRUE(session.pressKey("c")) << row.name;
        ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y)) << row.name;
        Screenshot reset;
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(before, s, INSET, 24) == 0; },
            reset))
            << row.name << ": \"c\" did not give back the start-up inset";
    }
}

TEST_F(ObserverWindowTest, ELetsTheObserverFollowTheCameraAndLetsItGoAgain) {
    startViewer(true);
    const Screenshot before = pointerAtCentre();
    resetObserver();
    ASSERT_TRUE(session.pressKey("e"));
    Screenshot following = shotDifferentFromIn(before, INSET);
    // Around the camera's eye at home: the camera model stands at the inset's centre.
    const PixelRect insetCentre{INSET.x + INSET.width / 2 - 30, INSET.y + INSET.height / 2 - 30, 60,
                                60};
    EXPECT_GE(following.count(insetCentre, isModelYellow), 150);
    EXPECT_LT(following.count(MODEL_BOX, isModelYellow), before.count(MODEL_BOX, isModelYellow));
    toggleObserverFollowing();
    struct Row {
        const char* name;
        const char* key;
        int presses;
        Vector3 eye;
    };
    // The camera slides left (world -x) and then up (world +y), still looking down at the grid.
    const Row rows[] = {{"at home", "", 0, {0, 0, 10}},
                        {"slid left", "Left", 20, {-2, 0, 10}},
                        {"slid up", "Up", 15, {-2, 1.5f, 10}}};
    for (const Row& row : rows) {
        if (row.presses > 0) {
            ASSERT_TRUE(session.pressKey(row.key, row.presses)) << row.name;
        }
        followCameraAt(row.eye);
        int x = 0;
        int y = 0;
        insetPixel({row.eye.x, row.eye.y, 0}, x, y);
        // Waits for the last key's frame: the hit point below the eye where it ends up.
        EXPECT_TRUE(session.waitForScreen(
            [&](const Screenshot& s) { return showsHitPointAt(s, x, y); }, following))
            << row.name << " at " << x << ", " << y;
        EXPECT_GE(following.count(insetCentre, isModelYellow), 150) << row.name;
    }

    // Off again, with the camera back at home: the start-up inset.
    ASSERT_TRUE(session.pressKey("r"));
    ASSERT_TRUE(session.pressKey("e"));
    Screenshot reset;
    EXPECT_TRUE(session.waitForScreen(
        [&](const Screenshot& s) { return countDifferences(before, s, INSET, 24) == 0; }, reset))
        << "a second \"e\" did not give back the start-up inset";
}

}  // namespace
