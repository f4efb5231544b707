// The free camera put at a view's pose and back: the exact matrices, angles that rebuild them,
// the pointer turning from there, and a kept pose restored.
#include <gtest/gtest.h>

#include <string>

#include "app/camera.h"

namespace {

void expectMatricesNear(const Matrix4& actual, const Matrix4& expected, float tolerance,
                        const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", element " << i;
    }
}

// A world-to-eye matrix of a camera at eye turned by the given angles about x, y and z.
Matrix4 viewAt(const Vector3& eye, float ax, float ay, float az) {
    Matrix4 rotation;
    rotation.rotateZ(az).rotateY(ay).rotateX(ax);
    Matrix4 view;
    view.translate(-eye);
    return rotation * view;
}

class CameraPoseTest : public ::testing::Test {
  protected:
    void SetUp() override { resetCamera(); }
};

TEST_F(CameraPoseTest, TheCameraTakesAViewsPoseExactlyAndItsAnglesRebuildIt) {
    const struct {
        Vector3 eye;
        float ax, ay, az;
    } rows[] = {{{1, 2, 3}, 10, 20, 30},
                {{-4, 0.5f, 9}, -78, -25, 120},
                {{0, 0, 0}, 0, 0, 0},
                {{3, -3, 1}, 170, 60, -45}};
    for (const auto& row : rows) {
        const Matrix4 view = viewAt(row.eye, row.ax, row.ay, row.az);
        placeCameraAtView(view);
        expectMatricesNear(viewMatrix, view, 0, "placed");
        EXPECT_NEAR(cameraPosition.x, row.eye.x, 1e-5f);
        EXPECT_NEAR(cameraPosition.y, row.eye.y, 1e-5f);
        EXPECT_NEAR(cameraPosition.z, row.eye.z, 1e-5f);
        // The target stays the camera's distance ahead.
        EXPECT_NEAR((cameraTarget - cameraPosition).length(), cameraDistance, 1e-4f);
        updateCamera();
        expectMatricesNear(viewMatrix, view, 2e-5f, "rebuilt from the angles");
    }
}

TEST_F(CameraPoseTest, ThePointerTurnsFromTheViewsPose) {
    const Matrix4 view = viewAt({1, 2, 3}, -30, 40, 5);
    placeCameraAtView(view);
    const float pitch = cameraPitch;
    const float yaw = cameraYaw;
    anchorPointerAt(300, 200, 1200, 800);
    aimCameraAtPointer(300, 200, 1200, 800);
    EXPECT_NEAR(cameraPitch, pitch, 1e-4f);
    EXPECT_NEAR(cameraYaw, yaw, 1e-4f);
    expectMatricesNear(viewMatrix, view, 2e-5f, "pointer where it was");
    // Ten pixels right turns the yaw by one degree to the right, as from the centre.
    aimCameraAtPointer(310, 200, 1200, 800);
    EXPECT_NEAR(cameraYaw, yaw - 1, 1e-4f);
    // "r" drops the offsets: the centre of the window is the home pose again.
    resetCamera();
    aimCameraAtPointer(600, 400, 1200, 800);
    EXPECT_EQ(cameraYaw, 0.0f);
    EXPECT_EQ(cameraPitch, 0.0f);
}

TEST_F(CameraPoseTest, AKeptPoseComesBackBitForBit) {
    aimCameraAtPointer(650, 350, 1200, 800);
    stepCamera(0.3f);
    rollCamera(2);
    const CameraPose kept = currentCameraPose();
    const Matrix4 view = viewMatrix;
    const Vector3 target = cameraTarget;
    placeCameraAtView(viewAt({5, 5, 5}, 1, 2, 3));
    anchorPointerAt(10, 10, 1200, 800);
    restoreCameraPose(kept);
    expectMatricesNear(viewMatrix, view, 0, "restored");
    EXPECT_EQ(cameraTarget, target);
    aimCameraAtPointer(650, 350, 1200, 800);
    expectMatricesNear(viewMatrix, view, 0, "the pointer as before");
}

}  // namespace
