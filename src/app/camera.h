// The virtual camera: its state, the two matrices derived from it (its pose and the main view's
// modelview) and the changes that pointer and keys make to it. No OpenGL here.
#pragma once

#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

extern Vector3 cameraPosition;
extern Vector3 cameraTarget;
extern float cameraDistance;
extern float cameraPitch;
extern float cameraYaw;
extern float cameraRoll;
extern Matrix4 cameraMatrix;
extern Matrix4 viewMatrix;
extern float pointerX;
extern float pointerY;

// Everything the free camera is, for putting it back later as it was.
struct CameraPose {
    Vector3 position;
    float distance = 10;
    float pitch = 0;
    float yaw = 0;
    float roll = 0;
    // Added to the angles that the pointer's offset from the window's centre gives: 0 but after
    // stepping out of a view, whose angles the pointer then turns from.
    float pointerPitchOffset = 0;
    float pointerYawOffset = 0;
};

// The camera's axes, read off the current viewMatrix.
Vector3 cameraLeft();
Vector3 cameraUp();
Vector3 cameraForward();

CameraPose currentCameraPose();
// The camera as the pose says, matrices rebuilt.
void restoreCameraPose(const CameraPose& pose);
// Puts the camera at the pose of a world-to-eye matrix (a rotation and a translation, the eye
// looking down -z): the matrices become exactly it, the angles those that rebuild it.
void placeCameraAtView(const Matrix4& worldToEye);
// The part of the window whose centre the pointer's offset is measured from, in the pointer's
// coordinates: from the window's top-left corner, y downwards.
struct PointerArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Sets the pointer offsets so that the pointer at (x, y) gives the camera's current pitch and yaw
// in the area (a whole window of the given size): the pointer then turns the camera from where
// it is.
void anchorPointerAt(int x, int y, const PointerArea& area);
inline void anchorPointerAt(int x, int y, int width, int height) {
    anchorPointerAt(x, y, PointerArea{0, 0, width, height});
}

// Rebuilds cameraMatrix, viewMatrix and cameraTarget from position, distance and the angles.
void updateCamera();
// Home pose: 10 units up the z axis looking at the origin, all angles 0.
void resetCamera();
// Moves the eye along the current left and up axes; the matrices stay as they are.
void shiftCamera(float left, float up);
// Moves the eye along the current forward axis; the matrices stay as they are.
void moveCamera(float step);

// Sets yaw and pitch from the pointer's offset from the area's centre (a whole window of the
// given size), 0.1 degree per pixel, records the pointer position and rebuilds the camera.
void aimCameraAtPointer(int x, int y, const PointerArea& area);
inline void aimCameraAtPointer(int x, int y, int width, int height) {
    aimCameraAtPointer(x, y, PointerArea{0, 0, width, height});
}
// The pointer position before any motion is reported: (0, 0).
void resetPointer();
// The special-key action: an arrow key (special_keys.h) shifts the camera by 0.1, every key
// rebuilds it.
void shiftCameraForKey(int key);
// "+" and "-": a step along forward, then a rebuild.
void stepCamera(float step);
// "x" and "z": turns the roll by the given degrees, then a rebuild.
void rollCamera(float degrees);
