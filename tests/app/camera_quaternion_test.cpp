// Quaternions of the camera's rotation: the quaternion read off the camera's view matrix gives
// back its rotation, has unit length and w >= 0, and equals the camera's own product of its three
// axis quaternions up to that sign.
#include "camview/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/camera.h"

namespace {

void expectRotationNear(const Matrix4& actual, const Matrix4& expected, const std::string& what) {
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            const int i = 4 * column + row;
            EXPECT_NEAR(actual[i], expected[i], 2e-6f) << what << ", element " << i;
        }
    }
}

float norm(const Quaternion& q) { return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z); }

// The camera's view rotation Rx(pitch) Ry(-yaw) Rz(roll) as the product of its axis quaternions.
Quaternion cameraQuaternion(float pitch, float yaw, float roll) {
    const float half = 0.5f * CAMERA_DEG_TO_RAD;
    return multiply(
        multiply(axisQuaternion(pitch * half, {1, 0, 0}), axisQuaternion(-yaw * half, {0, 1, 0})),
        axisQuaternion(roll * half, {0, 0, 1}));
}

TEST(QuaternionTest, ViewMatrixGivesBackTheCamerasRotation) {
    struct Row {
        const char* name;
        float pitch, yaw, roll;
    };
    const Row rows[] = {
        {"home", 0, 0, 0},
        {"pitch 30", 30, 0, 0},
        {"yaw -30", 0, -30, 0},
        {"roll 90", 0, 0, 90},
        {"all three", 25, -40, 15},
        {"yaw 180, the largest element on y's diagonal", 0, 180, 0},
        {"pitch 170, largest on x's diagonal", 170, 0, 0},
        {"roll 200, w of the camera's product negative", 0, 0, 200},
        {"roll 400, unwrapped", 0, 0, 400},
        {"pointer far outside the window", 90, 62, -33},
        {"mixed, trace negative", 120, 100, -150},
    };
    for (const Row& row : rows) {
        cameraPitch = row.pitch;
        cameraYaw = row.yaw;
        cameraRoll = row.roll;
        updateCamera();
        const Quaternion q = quaternionFromRotation(viewMatrix);
        EXPECT_NEAR(norm(q), 1, 1e-6f) << row.name;
        EXPECT_GE(q.w, 0) << row.name;
        expectRotationNear(rotationMatrix(q), viewMatrix, row.name);

        const Quaternion built = cameraQuaternion(row.pitch, row.yaw, row.roll);
        const float sign = built.w < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.w, sign * built.w, 1e-5f) << row.name;
        EXPECT_NEAR(q.x, sign * built.x, 1e-5f) << row.name;
        EXPECT_NEAR(q.y, sign * built.y, 1e-5f) << row.name;
        EXPECT_NEAR(q.z, sign * built.z, 1e-5f) << row.name;
    }
    resetCamera();
}

}  // namespace
