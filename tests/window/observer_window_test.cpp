// The inset's observer in a real window: a left-button drag orbits it, "c" puts it back, the
// wheel and a right-button drag move it nearer and farther; the main view stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "viewer_window_fixture.h"

namespace {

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

}  // namespace
