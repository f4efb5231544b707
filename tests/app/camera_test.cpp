// The camera's arithmetic: home pose, pointer mapping, shifts, steps, rolls, the view matrix's
// composition, the pose as its inverse, and the target that stays ahead of the eye.
#include "app/camera.h"

#include <GL/freeglut_std.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/render_mode.h"

namespace {

// Drives the camera through its global variables and compares angles, axes and matrices with
// values worked out by hand or rebuilt with Matrix4. The fixture resets the camera before each of
// its tests, because the pose is shared and would otherwise carry over from the one before. A test
// that assigns angles directly needs the matrices rebuilt before it reads an axis, which setAngles
// does in one call. After movements the tests also check that the target has kept its distance
// ahead of the eye.
constexpr float TOLERANCE = 1e-5f;
constexpr int WIDTH = 1200;
constexpr int HEIGHT = 800;

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The reported index i is 4 * column + row, so element 13 is row 1 of column 3.
void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance,
                const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", element " << i;
    }
}

// The target lies cameraDistance ahead of the eye along the current forward axis.
void expectTargetAhead(const std::string& what) {
    // Recomputes the target from the current position, axis and distance, so a target left behind
    // by a move, or an axis left stale by a turn, shows up here.
    expectNear(cameraTarget, cameraPosition + cameraForward() * cameraDistance, 1e-4f, what);
}

// Subtracting the image of the origin cancels the translation and leaves the rotation applied to
// d.
Vector3 transformDirection(const Matrix4& m, const Vector3& d) {
    return m * d - m * Vector3(0, 0, 0);
}

void setAngles(float pitch, float yaw, float roll) {
    cameraPitch = pitch;
    cameraYaw = yaw;
    cameraRoll = roll;
    // The assignments above change plain variables; the axes and matrices follow with this call.
    updateCamera();
}

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override { resetCamera(); }
};

TEST_F(CameraTest, HomePoseIsExact) {
    // SetUp has already put the camera at home, so it is moved and turned first to give the reset
    // something to undo.
    cameraPosition = {3, 4, 5};
    setAngles(10, 20, 30);
    resetCamera();

    EXPECT_EQ(cameraPosition, Vector3(0, 0, 10));
    EXPECT_EQ(cameraTarget, Vector3(0, 0, 0));
    EXPECT_EQ(cameraDistance, 10);
    EXPECT_EQ(cameraPitch, 0);
    EXPECT_EQ(cameraYaw, 0);
    EXPECT_EQ(cameraRoll, 0);
    Matrix4 view;
    // Index 14 is row 2 of column 3, the z translation. The view shifts the world by -10, while
    // the pose holds the eye's own z of 10.
    view[14] = -10;
    Matrix4 pose;
    pose[14] = 10;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(viewMatrix[i], view[i]) << "viewMatrix element " << i;
        EXPECT_EQ(cameraMatrix[i], pose[i]) << "cameraMatrix element " << i;
    }
    EXPECT_EQ(cameraLeft(), Vector3(-1, 0, 0));
    EXPECT_EQ(cameraUp(), Vector3(0, 1, 0));
    EXPECT_EQ(cameraForward(), Vector3(0, 0, -1));
}

TEST_F(CameraTest, PointerOffsetFromCentreSetsYawAndPitch) {
    struct Row {
        const char* name;
        int width, height, x, y;
        float yaw, pitch;
    };
    // The angles are a tenth of a degree for each pixel from the centre. At x = 900 the yaw is
    // (600 - 900) / 10 = -30, and at y = 700 the pitch is (700 - 400) / 10 = 30. The last row goes
    // past the window's edges and must keep to the same rule: (600 + 20) / 10 = 62 and (1300 -
    // 400) / 10 = 90.
    const Row rows[] = {
        {"centre", 1200, 800, 600, 400, 0, 0},
        {"300 right", 1200, 800, 900, 400, -30, 0},
        {"300 left", 1200, 800, 300, 400, 30, 0},
        {"300 below", 1200, 800, 600, 700, 0, 30},
        {"top-left corner", 1200, 800, 0, 0, 60, -40},
        {"bottom-right corner", 1200, 800, 1200, 800, -60, 40},
        {"centre of a resized window", 800, 600, 400, 300, 0, 0},
        {"outside the window, unclamped", 1200, 800, -20, 1300, 62, 90},
    };
    for (const Row& row : rows) {
        aimCameraAtPointer(row.x, row.y, row.width, row.height);
        EXPECT_NEAR(cameraYaw, row.yaw, 1e-4f) << row.name;
        EXPECT_NEAR(cameraPitch, row.pitch, 1e-4f) << row.name;
        EXPECT_EQ(pointerX, static_cast<float>(row.x)) << row.name;
        EXPECT_EQ(pointerY, static_cast<float>(row.y)) << row.name;
        EXPECT_EQ(cameraRoll, 0) << row.name;
        expectTargetAhead(row.name);
    }
}

TEST_F(CameraTest, PointerOnTheCentreColumnGivesNegativeZeroYaw) {
    aimCameraAtPointer(600, 123, WIDTH, HEIGHT);
    EXPECT_EQ(cameraYaw, 0);
    // Zero and negative zero compare equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(cameraYaw));
}

TEST_F(CameraTest, AnglesTurnTheAxes) {
    const float c30 = std::sqrt(3.0f) / 2;
    struct Row {
        const char* name;
        float pitch, yaw, roll;
        Vector3 forward, up, left;
    };
    // At zero angles the camera looks along -z with +y up. Pitch 30 lowers forward to y = -sin 30
    // = -0.5 and leaves -cos 30 on z, while roll 90 swings up to +x and left to +y without moving
    // forward.
    const Row rows[] = {
        {"pitch 30 looks down", 30, 0, 0, {0, -0.5f, -c30}, {0, c30, -0.5f}, {-1, 0, 0}},
        {"yaw -30 looks right", 0, -30, 0, {0.5f, 0, -c30}, {0, 1, 0}, {-c30, 0, -0.5f}},
        {"roll 90", 0, 0, 90, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {"yaw 180 looks back", 0, 180, 0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Row& row : rows) {
        setAngles(row.pitch, row.yaw, row.roll);
        expectNear(cameraForward(), row.forward, TOLERANCE, std::string(row.name) + " forward");
        expectNear(cameraUp(), row.up, TOLERANCE, std::string(row.name) + " up");
        expectNear(cameraLeft(), row.left, TOLERANCE, std::string(row.name) + " left");
        expectTargetAhead(row.name);
    }
}

struct Pose {
    const char* name;
    Vector3 position;
    float pitch, yaw, roll;
};

// The last pose goes beyond a quarter turn in pitch and a full turn in roll, so clamped angles
// would fail the matrix tests.
const Pose POSES[] = {
    {"home", {0, 0, 10}, 0, 0, 0},
    {"pitch only", {1, 2, 3}, 30, 0, 0},
    {"pitch and yaw", {-4, 5, 6}, 30, 45, 0},
    {"all three", {7, -8, 2}, -25, 60, 33},
    {"large angles", {0, 0, 10}, 170, -300, 400},
};

TEST_F(CameraTest, ViewMatrixIsPitchYawRollThenTranslation) {
    for (const Pose& pose : POSES) {
        cameraPosition = pose.position;
        setAngles(pose.pitch, pose.yaw, pose.roll);
        Matrix4 expected;
        // Each call multiplies from the left, so the product is Rx * Ry * Rz * T: a world point is
        // first moved relative to the eye and then rolled, yawed and pitched. Yaw enters negated,
        // the other two as they are.
        expected.translate(-pose.position)
            .rotateZ(pose.roll)
            .rotateY(-pose.yaw)
            .rotateX(pose.pitch);
        expectNear(viewMatrix, expected, 1e-4f, pose.name);
    }
}

TEST_F(CameraTest, CameraMatrixIsTheInverseOfTheView) {
    for (const Pose& pose : POSES) {
        cameraPosition = pose.position;
        setAngles(pose.pitch, pose.yaw, pose.roll);
        expectNear(cameraMatrix * viewMatrix, Matrix4(), 1e-5f, pose.name);
        // A tolerance of 0 demands the eye position itself, without the rounding that a computed
        // inverse could bring.
        expectNear(cameraMatrix * Vector3(0, 0, 0), pose.position, 0,
                   std::string(pose.name) + " model origin at the eye");
        expectNear(transformDirection(cameraMatrix, Vector3(0, 0, -1)), cameraForward(), 1e-5f,
                   std::string(pose.name) + " model -z is forward");
        expectNear(transformDirection(cameraMatrix, Vector3(0, 1, 0)), cameraUp(), 1e-5f,
                   std::string(pose.name) + " model +y is up");
        expectNear(transformDirection(cameraMatrix, Vector3(-1, 0, 0)), cameraLeft(), 1e-5f,
                   std::string(pose.name) + " model -x is left");
    }
}

TEST_F(CameraTest, SpecialKeysShiftAlongTheCameraAxes) {
    struct Row {
        const char* name;
        int key;
        float left, up;
    };
    // The factors count along left and up, so the right and down arrows are negative. The last
    // four rows are codes that must not shift the camera, two of them below the arrow codes.
    const Row rows[] = {
        {"left arrow", GLUT_KEY_LEFT, 0.1f, 0},
        {"up arrow", GLUT_KEY_UP, 0, 0.1f},
        {"right arrow", GLUT_KEY_RIGHT, -0.1f, 0},
        {"down arrow", GLUT_KEY_DOWN, 0, -0.1f},
        {"F1", GLUT_KEY_F1, 0, 0},
        {"page up", GLUT_KEY_PAGE_UP, 0, 0},
        {"code below the arrows", GLUT_KEY_LEFT - 1, 0, 0},
        {"negative code", -7, 0, 0},
    };
    // The turned camera tells its own axes from the world's: at yaw -30 left also has a z part of
    // -0.5.
    for (const float yaw : {0.0f, -30.0f}) {
        for (const Row& row : rows) {
            const std::string what = std::string(row.name) + " at yaw " + std::to_string(yaw);
            // The previous row has moved the camera, so each row starts from home again.
            resetCamera();
            setAngles(0, yaw, 0);
            const Vector3 expected = cameraPosition + cameraLeft() * row.left + cameraUp() * row.up;
            shiftCameraForKey(row.key);
            expectNear(cameraPosition, expected, 1e-6f, what);
            EXPECT_EQ(cameraYaw, yaw) << what;
            expectTargetAhead(what);
        }
    }
}

TEST_F(CameraTest, EverySpecialKeyRebuildsTheMatrices) {
    // Pitch is assigned without a rebuild, so forward.y becomes -0.5 only if the key handler
    // rebuilds the matrices. F5 is not an arrow, which shows that the rebuild does not depend on a
    // shift.
    cameraPitch = 30;
    shiftCameraForKey(GLUT_KEY_F5);
    EXPECT_NEAR(cameraForward().y, -0.5f, TOLERANCE);
    EXPECT_EQ(cameraPosition, Vector3(0, 0, 10));
    expectTargetAhead("after F5");
}

TEST_F(CameraTest, StepsMoveAlongForwardAndTheTargetFollows) {
    for (int i = 0; i < 20; ++i) {
        stepCamera(0.1f);
    }
    // Twenty steps of 0.1 take z from 10 to 8, and the target 10 ahead goes from 0 to -2. The
    // tolerance allows for the rounding of repeated sums.
    expectNear(cameraPosition, Vector3(0, 0, 8), 1e-4f, "twenty steps forward");
    expectNear(cameraTarget, Vector3(0, 0, -2), 1e-4f, "target after twenty steps");

    setAngles(0, -30, 0);
    // The start and the axis are saved before the step, since the expected position is built from
    // both.
    const Vector3 start = cameraPosition;
    const Vector3 forward = cameraForward();
    stepCamera(-0.1f);
    expectNear(cameraPosition, start - forward * 0.1f, 1e-6f, "one step back at yaw -30");
    expectTargetAhead("one step back at yaw -30");
}

TEST_F(CameraTest, RollAccumulatesWithoutWrapping) {
    for (int i = 0; i < 400; ++i) {
        rollCamera(1);
    }
    // Whole numbers of this size are exact in a float, so 400 can be compared for equality; a
    // wrapped roll would read 40.
    EXPECT_EQ(cameraRoll, 400);
    rollCamera(-1);
    EXPECT_EQ(cameraRoll, 399);
    expectTargetAhead("after rolling");
}

TEST_F(CameraTest, TargetStaysAheadAfterEveryOperation) {
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    // The steps run in order without a reset, each from the pose the last one left. The two marked
    // "without rebuild" check that moving the eye takes the target along even when no updateCamera
    // follows.
    const Step steps[] = {
        {"pointer", [] { aimCameraAtPointer(950, 180, WIDTH, HEIGHT); }},
        {"shift without rebuild", [] { shiftCamera(0.3f, -0.2f); }},
        {"rebuild", [] { updateCamera(); }},
        {"move without rebuild", [] { moveCamera(1.5f); }},
        {"up arrow", [] { shiftCameraForKey(GLUT_KEY_UP); }},
        {"roll", [] { rollCamera(-7); }},
        {"step back", [] { stepCamera(-0.1f); }},
        {"pointer again", [] { aimCameraAtPointer(100, 790, WIDTH, HEIGHT); }},
    };
    for (const Step& step : steps) {
        step.apply();
        expectTargetAhead(step.name);
    }
}

TEST_F(CameraTest, ResetReturnsHomeUntilThePointerMovesAgain) {
    aimCameraAtPointer(900, 700, WIDTH, HEIGHT);
    stepCamera(0.1f);
    rollCamera(5);
    resetCamera();
    EXPECT_EQ(cameraPosition, Vector3(0, 0, 10));
    EXPECT_EQ(cameraTarget, Vector3(0, 0, 0));
    EXPECT_EQ(cameraPitch, 0);
    EXPECT_EQ(cameraYaw, 0);
    EXPECT_EQ(cameraRoll, 0);

    // The same pointer position must give the same angles as before the reset. Yaw and pitch come
    // from the distance to the centre, not from the movement since the last call, which would be
    // zero here.
    aimCameraAtPointer(900, 700, WIDTH, HEIGHT);
    EXPECT_NEAR(cameraYaw, -30, 1e-4f);
    EXPECT_NEAR(cameraPitch, 30, 1e-4f);
}

TEST(RenderModeTest, CyclesFilledOutlinesPoints) {
    EXPECT_EQ(nextRenderMode(0), 1);
    EXPECT_EQ(nextRenderMode(1), 2);
    // The last mode goes back to 0 instead of on to 3.
    EXPECT_EQ(nextRenderMode(2), 0);
}

}  // namespace
