// The camera's arithmetic: the quaternion-built view matrix, its rigid inverse as the camera's
// pose, and the shifts, steps, turns and rolls that input applies.
#include "app/camera.h"

#include <algorithm>
#include <cmath>

#include "app/special_keys.h"
#include "camview/math/quaternion.h"

Vector3 cameraPosition;
Vector3 cameraTarget;
float cameraDistance = 0;
float cameraPitch = 0;
float cameraYaw = 0;
float cameraRoll = 0;
Matrix4 cameraMatrix;
Matrix4 viewMatrix;
float pointerX = 0;
float pointerY = 0;

namespace {

float pointerPitchOffset = 0;
float pointerYawOffset = 0;

}  // namespace

namespace {

constexpr float POINTER_DEGREES_PER_PIXEL = 0.1f;
constexpr float SHIFT_STEP = 0.1f;

// Arrow-key shift amounts, indexed by key - SPECIAL_KEY_LEFT: left, up, right, down.
constexpr float SHIFT_LEFT[4] = {SHIFT_STEP, 0, -SHIFT_STEP, 0};
constexpr float SHIFT_UP[4] = {0, SHIFT_STEP, 0, -SHIFT_STEP};

// The camera's pose as the rigid inverse of the view: the transposed rotation, then the
// translation to the eye. Model, axes, view ray and main view thus agree for every angle.
// The rotation's fourth row and column are the identity's, so its transpose is the rotation's
// inverse with no translation; the eye's position is set, not added, to keep its bits.
Matrix4 poseFromView(const Matrix4& rotation, const Vector3& position) {
    Matrix4 pose = rotation;
    pose.transpose();
    pose[12] = position.x;
    pose[13] = position.y;
    pose[14] = position.z;
    return pose;
}

// The pointer's offset in pixels from the middle of the span of size pixels from start.
float pointerOffset(int pointer, int start, int size) {
    return static_cast<float>(pointer - start) - 0.5f * static_cast<float>(size);
}

}  // namespace

Vector3 cameraLeft() { return {-viewMatrix[0], -viewMatrix[4], -viewMatrix[8]}; }
Vector3 cameraUp() { return {viewMatrix[1], viewMatrix[5], viewMatrix[9]}; }
Vector3 cameraForward() { return {-viewMatrix[2], -viewMatrix[6], -viewMatrix[10]}; }

namespace {

// The target stays cameraDistance ahead of the eye along the current forward axis.
void placeTargetAhead() { cameraTarget = cameraPosition + cameraForward() * cameraDistance; }

}  // namespace

void updateCamera() {
    const Quaternion qx = axisQuaternion(0.5f * cameraPitch * CAMERA_DEG_TO_RAD, {1, 0, 0});
    const Quaternion qy = axisQuaternion(-cameraYaw * 0.5f * CAMERA_DEG_TO_RAD, {0, 1, 0});
    const Quaternion qz = axisQuaternion(0.5f * cameraRoll * CAMERA_DEG_TO_RAD, {0, 0, 1});
    const Matrix4 rotation = rotationMatrix(multiply(multiply(qx, qy), qz));

    Matrix4 translation;
    translation.translate(-cameraPosition);
    viewMatrix = rotation * translation;
    cameraMatrix = poseFromView(rotation, cameraPosition);
    placeTargetAhead();
}

void resetCamera() {
    pointerPitchOffset = 0;
    pointerYawOffset = 0;
    cameraDistance = 10;
    cameraPosition = {0, 0, 10};
    cameraTarget = {0, 0, 0};
    cameraPitch = 0;
    cameraYaw = 0;
    cameraRoll = 0;
    updateCamera();
}

void shiftCamera(float left, float up) {
    cameraPosition += cameraLeft() * left + cameraUp() * up;
    placeTargetAhead();
}

void moveCamera(float step) {
    cameraPosition += cameraForward() * step;
    placeTargetAhead();
}

void aimCameraAtPointer(int x, int y, const PointerArea& area) {
    // With offsets of 0 (always, but after stepping out of a view) the sums change no bit, and
    // an area at the window's corner gives the offsets from the window's centre exactly.
    cameraYaw =
        -(pointerOffset(x, area.left, area.width) * POINTER_DEGREES_PER_PIXEL - pointerYawOffset);
    cameraPitch =
        pointerOffset(y, area.top, area.height) * POINTER_DEGREES_PER_PIXEL + pointerPitchOffset;
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
    updateCamera();
}

void resetPointer() {
    pointerX = 0;
    pointerY = 0;
}

void shiftCameraForKey(int key) {
    const int index = key - SPECIAL_KEY_LEFT;
    const bool isArrow = index >= 0 && index < 4;
    shiftCamera(isArrow ? SHIFT_LEFT[index] : 0, isArrow ? SHIFT_UP[index] : 0);
    updateCamera();
}

void stepCamera(float step) {
    moveCamera(step);
    updateCamera();
}

void rollCamera(float degrees) {
    cameraRoll += degrees;
    updateCamera();
}

CameraPose currentCameraPose() {
    return {cameraPosition, cameraDistance,     cameraPitch,     cameraYaw,
            cameraRoll,     pointerPitchOffset, pointerYawOffset};
}

void restoreCameraPose(const CameraPose& pose) {
    cameraPosition = pose.position;
    cameraDistance = pose.distance;
    cameraPitch = pose.pitch;
    cameraYaw = pose.yaw;
    cameraRoll = pose.roll;
    pointerPitchOffset = pose.pointerPitchOffset;
    pointerYawOffset = pose.pointerYawOffset;
    updateCamera();
}

void placeCameraAtView(const Matrix4& worldToEye) {
    // updateCamera's rotation is Rx(pitch) Ry(-yaw) Rz(roll); element (r, c) is at [4c + r].
    const float r02 = std::clamp(worldToEye[8], -1.0f, 1.0f);
    cameraPitch = std::atan2(-worldToEye[9], worldToEye[10]) / CAMERA_DEG_TO_RAD;
    cameraYaw = -std::asin(r02) / CAMERA_DEG_TO_RAD;
    cameraRoll = std::atan2(-worldToEye[4], worldToEye[0]) / CAMERA_DEG_TO_RAD;
    Matrix4 eyeToWorld = worldToEye;
    eyeToWorld.invertRigid();
    cameraPosition = {eyeToWorld[12], eyeToWorld[13], eyeToWorld[14]};
    viewMatrix = worldToEye;
    cameraMatrix = eyeToWorld;
    placeTargetAhead();
}

void anchorPointerAt(int x, int y, const PointerArea& area) {
    pointerYawOffset =
        cameraYaw + pointerOffset(x, area.left, area.width) * POINTER_DEGREES_PER_PIXEL;
    pointerPitchOffset =
        cameraPitch - pointerOffset(y, area.top, area.height) * POINTER_DEGREES_PER_PIXEL;
}
