// The inset observer's orbit: its start-up placement, the look-at point that orbiting keeps, the
// tilt limit, the distance that the wheel and the right button change within limits, the pan
// that keeps the world under the pointer, and the orbit around the camera it follows.
#include "app/observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camview/math/projection_matrices.h"

namespace {

// Where a world-to-eye transform puts the eye: -R^T t.
Vector3 eyeOf(const Matrix4& o) {
    const Vector3 t(o[12], o[13], o[14]);
    return {-(o[0] * t.x + o[1] * t.y + o[2] * t.z), -(o[4] * t.x + o[5] * t.y + o[6] * t.z),
            -(o[8] * t.x + o[9] * t.y + o[10] * t.z)};
}

// The observer's placement at start-up, built as the program has always built it.
Matrix4 startUpPlacement() {
    Matrix4 m;
    m.translate(2, 3, 0).rotateY(-35).rotateX(30).translate(0, 0, -15);
    return m;
}

void expectBits(const Matrix4& actual, const Matrix4& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual[i], expected[i]) << what << ", element " << i;
    }
}

class ObserverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (isObserverFollowing()) {
            toggleObserverFollowing();
        }
        resetObserver();
    }
};

TEST_F(ObserverTest, StartsAndResetsToTheStartUpPlacementBitForBit) {
    expectBits(observerMatrix, startUpPlacement(), "start-up");
    orbitObserver(120, -40);
    zoomObserverSteps(4);
    zoomObserverByDrag(-30);
    resetObserver();
    expectBits(observerMatrix, startUpPlacement(), "after \"c\"");
}

TEST_F(ObserverTest, OrbitingKeepsTheLookAtPointAndTheDistance) {
    struct Row {
        const char* name;
        int dx, dy;
        float azimuth, elevation;
    };
    const Row rows[] = {
        {"right", 40, 0, -15, 30},  {"left", -100, 0, -85, 30},
        {"down", 0, 50, -35, 55},   {"up below the horizon", 0, -100, -35, -20},
        {"both", 30, -20, -20, 20}, {"right past a half turn", 800, 0, 5, 30},
    };
    for (const Row& row : rows) {
        resetObserver();
        const Vector3 eyeBefore = eyeOf(observerMatrix);
        orbitObserver(row.dx, row.dy);
        EXPECT_NEAR(observerOrbit().azimuth, row.azimuth, 1e-4f) << row.name;
        EXPECT_NEAR(observerOrbit().elevation, row.elevation, 1e-4f) << row.name;
        const Vector3 lookAt = observerMatrix * Vector3(-2, -3, 0);
        EXPECT_NEAR(lookAt.x, 0, 1e-5f) << row.name;
        EXPECT_NEAR(lookAt.y, 0, 1e-5f) << row.name;
        EXPECT_NEAR(lookAt.z, -15, 1e-5f) << row.name;
        const Vector3 eye = eyeOf(observerMatrix);
        EXPECT_NEAR((eye - Vector3(-2, -3, 0)).length(), 15, 1e-4f) << row.name;
        // A horizontal drag turns about the world's vertical: the eye keeps its height.
        if (row.dy == 0) {
            EXPECT_NEAR(eye.y, eyeBefore.y, 1e-4f) << row.name;
        }
        // The world's +y stays upward on the screen.
        EXPECT_GT(observerMatrix[5], 0) << row.name;
    }
}

TEST_F(ObserverTest, TiltStopsShortOfThePoles) {
    struct Row {
        const char* name;
        int dy;
        float elevation;
    };
    const Row rows[] = {{"far down", 1000, 85}, {"far up", -1000, -85}};
    for (const Row& row : rows) {
        resetObserver();
        orbitObserver(0, row.dy);
        EXPECT_EQ(observerOrbit().elevation, row.elevation) << row.name;
        const Vector3 eye = eyeOf(observerMatrix);
        EXPECT_NEAR(eye.y - -3, 15 * std::sin(row.elevation * 3.14159265f / 180), 1e-3f)
            << row.name;
        // Back from the limit at once: the drag past it is not stored up.
        orbitObserver(0, row.dy > 0 ? -10 : 10);
        EXPECT_EQ(observerOrbit().elevation, row.elevation > 0 ? 80 : -80) << row.name;
    }
}

TEST_F(ObserverTest, WheelAndRightDragChangeTheDistanceWithinLimits) {
    struct Row {
        const char* name;
        int wheelSteps;
        int dragPixels;
        float distance;
    };
    const Row rows[] = {
        {"one step nearer", 1, 0, 13.5f},
        {"one step farther", -1, 0, 15 / 0.9f},
        {"two steps nearer", 2, 0, 12.15f},
        {"many steps nearer stop at the minimum", 40, 0, OBSERVER_MIN_DISTANCE},
        {"many steps farther stop at the maximum", -60, 0, OBSERVER_MAX_DISTANCE},
        {"drag 10 down", 0, 10, 15 * std::pow(1.01f, 10.0f)},
        {"drag 10 up", 0, -10, 15 * std::pow(1.01f, -10.0f)},
        {"drag far up stops at the minimum", 0, -2000, OBSERVER_MIN_DISTANCE},
    };
    for (const Row& row : rows) {
        resetObserver();
        zoomObserverSteps(row.wheelSteps);
        zoomObserverByDrag(row.dragPixels);
        EXPECT_NEAR(observerOrbit().distance, row.distance, row.distance * 1e-5f) << row.name;
        const Vector3 lookAt = observerMatrix * Vector3(-2, -3, 0);
        EXPECT_NEAR(lookAt.z, -observerOrbit().distance, 1e-4f) << row.name;
        EXPECT_EQ(observerOrbit().azimuth, -35) << row.name;
        EXPECT_EQ(observerOrbit().elevation, 30) << row.name;
    }
}

// Where an eye-space point lands in a view of this vertical field of view, viewHeight pixels
// high, in pixels from the view's centre, x to the right and y downwards as window rows run.
void pixelOffset(const Vector3& eyePoint, float fovYDegrees, int viewHeight, float& x, float& y) {
    const float pixelsPerUnit =
        0.5f * static_cast<float>(viewHeight) / std::tan(0.5f * fovYDegrees * 3.14159265f / 180);
    x = eyePoint.x / -eyePoint.z * pixelsPerUnit;
    y = -eyePoint.y / -eyePoint.z * pixelsPerUnit;
}

TEST_F(ObserverTest, PanningMovesTheWorldUnderThePointerWithIt) {
    struct Row {
        const char* name;
        int dx, dy, viewHeight;
        float fovY;
        bool following;
    };
    const Row rows[] = {
        {"right in the inset", 40, 0, 250, 60, false},
        {"down in the inset", 0, 25, 250, 60, false},
        {"up and left across the window", -300, -120, 800, 60, false},
        {"in a narrow half seeing more up and down", 30, 50, 800, 90, false},
        {"both while following", 60, -30, 250, 60, true},
    };
    for (const Row& row : rows) {
        SetUp();
        const Vector3 eye(4, -1, 7);
        followCameraAt(eye);
        if (row.following) {
            toggleObserverFollowing();
        }
        const ObserverOrbit before = observerOrbit();
        panObserver(row.dx, row.dy, row.viewHeight, perspectiveMatrix(row.fovY, 1.6f, 1, 1000));
        // The point looked at before the pan follows the pointer by exactly the drag.
        const Vector3 moved = observerMatrix * before.lookAt;
        float x = 0;
        float y = 0;
        pixelOffset(moved, row.fovY, row.viewHeight, x, y);
        EXPECT_NEAR(x, static_cast<float>(row.dx), 0.01f) << row.name;
        EXPECT_NEAR(y, static_cast<float>(row.dy), 0.01f) << row.name;
        // Across the picture plane: its depth, the angles and the distance stay.
        EXPECT_NEAR(moved.z, -before.distance, 1e-4f) << row.name;
        EXPECT_EQ(observerOrbit().azimuth, before.azimuth) << row.name;
        EXPECT_EQ(observerOrbit().elevation, before.elevation) << row.name;
        EXPECT_EQ(observerOrbit().distance, before.distance) << row.name;
        // "c" drops the pan.
        resetObserver();
        const Vector3 centre = row.following ? eye : Vector3(-2, -3, 0);
        EXPECT_EQ(observerOrbit().lookAt.x, centre.x) << row.name;
        EXPECT_EQ(observerOrbit().lookAt.y, centre.y) << row.name;
        EXPECT_EQ(observerOrbit().lookAt.z, centre.z) << row.name;
    }
}

TEST_F(ObserverTest, AFollowingObserverOrbitsAroundTheCameraEye) {
    // Not following, the camera's eye changes no bit of the placement.
    followCameraAt({5, 6, 7});
    expectBits(observerMatrix, startUpPlacement(), "before following");

    toggleObserverFollowing();
    ASSERT_TRUE(isObserverFollowing());
    struct Step {
        const char* name;
        Vector3 eye;
        void (*change)();
    };
    const Step steps[] = {
        {"on at once", {5, 6, 7}, [] {}},
        {"the camera moves", {0, 0, 10}, [] {}},
        {"orbited", {0, 0, 10}, [] { orbitObserver(60, -20); }},
        {"zoomed, the camera moved again", {-3, 2, 4}, [] { zoomObserverSteps(3); }},
    };
    for (const Step& step : steps) {
        step.change();
        followCameraAt(step.eye);
        const Vector3 eye = observerMatrix * step.eye;
        EXPECT_NEAR(eye.x, 0, 1e-5f) << step.name;
        EXPECT_NEAR(eye.y, 0, 1e-5f) << step.name;
        EXPECT_NEAR(eye.z, -observerOrbit().distance, 1e-4f) << step.name;
    }
    EXPECT_NEAR(observerOrbit().azimuth, -5, 1e-4f);
    EXPECT_NEAR(observerOrbit().elevation, 20, 1e-4f);
    EXPECT_NEAR(observerOrbit().distance, 15 * std::pow(0.9f, 3.0f), 1e-4f);

    // A pan while following moves with the camera: the eye keeps its place in the picture.
    panObserver(50, 0, 250, perspectiveMatrix(60, 1.6f, 1, 1000));
    const Vector3 panned = observerMatrix * Vector3(-3, 2, 4);
    followCameraAt({1, 1, 1});
    const Vector3 followed = observerMatrix * Vector3(1, 1, 1);
    EXPECT_NEAR(followed.x, panned.x, 1e-4f);
    EXPECT_NEAR(followed.y, panned.y, 1e-4f);
    EXPECT_NEAR(followed.z, panned.z, 1e-4f);

    // Off again: around the observer's own point, with the angles and distance it has now.
    toggleObserverFollowing();
    EXPECT_EQ(observerOrbit().lookAt.x, -2);
    EXPECT_EQ(observerOrbit().lookAt.y, -3);
    EXPECT_EQ(observerOrbit().lookAt.z, 0);
    resetObserver();
    expectBits(observerMatrix, startUpPlacement(), "after following and \"c\"");
}

}  // namespace
