// Which view of the camera data the main view looks through, and the settings of the data's
// drawing that keys change: the frustums' size and the photograph's opacity under the scene.
// This module is their only writer. No OpenGL here.
#pragma once

#include "app/camera.h"
#include "camview/math/matrix4.h"

// -1 while the main view is the free camera.
int selectedView();
bool isViewSelected();

// Looks through the view (PageDown, PageUp, a click): the free camera's pose is kept the first
// time, and the camera takes the view's pose exactly.
void selectView(int index);
// The next (step 1) or previous (step -1) view in the order of their names, wrapping round;
// from the free camera the first or the last.
void stepSelectedView(int step);
// The view's place in that order, from 0.
int orderPosition(int view);
// Home: the free camera back at the pose it had before the first view was selected.
void returnToFreeCamera();
// The pointer or a movement key: the free camera stays at the view's pose and moves from there;
// the pointer at (x, y) in its steering area turns it from where it is. Nothing while no view is
// selected.
void stepOutOfView(int x, int y, const PointerArea& area);

// The selected view's world-to-eye matrix in the viewer's world, and its projection from the
// intrinsics with the near and far planes the data's size suggests.
Matrix4 selectedViewMatrix();
Matrix4 selectedViewProjection();
// The selected view's image aspect, width over height.
float selectedViewAspect();

// The frustums' depth in the data's units: the data's own at start-up, scaled by the keys.
float frustumDepth();
void growFrustums();
void shrinkFrustums();

// The photograph's opacity under the scene while a view is selected: 0, 0.5 or 1, cycled.
float photoOpacity();
void cyclePhotoOpacity();
