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

// The camera's axes, read off the current viewMatrix.
Vector3 cameraLeft();
Vector3 cameraUp();
Vector3 cameraForward();

// Rebuilds cameraMatrix, viewMatrix and cameraTarget from position, distance and the angles.
void updateCamera();
// Home pose: 10 units up the z axis looking at the origin, all angles 0.
void resetCamera();
// Moves the eye along the current left and up axes; the matrices stay as they are.
void shiftCamera(float left, float up);
// Moves the eye along the current forward axis; the matrices stay as they are.
void moveCamera(float step);

// Sets yaw and pitch from the pointer's offset from the centre of a window of the given size,
// 0.1 degree per pixel, records the pointer position and rebuilds the camera.
void aimCameraAtPointer(int x, int y, int width, int height);
// The pointer position before any motion is reported: (0, 0).
void resetPointer();
// The special-key action: an arrow key (special_keys.h) shifts the camera by 0.1, every key
// rebuilds it.
void shiftCameraForKey(int key);
// "+" and "-": a step along forward, then a rebuild.
void stepCamera(float step);
// "x" and "z": turns the roll by the given degrees, then a rebuild.
void rollCamera(float degrees);
