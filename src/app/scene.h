// The viewer's start-up work that needs no window and the state it owns: the window size and the
// projection. This module is their only writer.
#pragma once

#include "app/camera.h"
#include "camview/math/matrix4.h"

extern int windowWidth;
extern int windowHeight;
extern Matrix4 projectionMatrix;

// The main view's projection for the current window size, layout and projection settings, and
// the observer's, each with the aspect of the rectangle the layout gives it.
Matrix4 mainViewProjection();
Matrix4 insetViewProjection();
// Make projectionMatrix the projection of the view about to be drawn.
void selectMainViewProjection();
void selectInsetViewProjection();

// Where the pointer steers the camera from: side by side the camera's view, whose centre is
// straight ahead; in the inset layout the whole window, which the camera's view fills.
PointerArea steeringArea();

// The size of the window's drawing area as the toolkit last reported it.
void setWindowSize(int width, int height);

// Everything start-up does before a window exists: read the camera model, print its summary and
// edge counts, home the camera, build the observer's matrix and the first projection.
void initScene();
