// The inset observer's orbit: its start-up placement, the look-at point that orbiting keeps, the
// tilt limit, and the distance that the wheel and the right button change within limits.
#include "app/observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    void SetUp() override { resetObserver(); }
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

}  // namespace
