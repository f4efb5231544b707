// The point of the world that the viewer follows through the main view's spaces while "t" is on:
// the camera's target, or the point of the grid or the scene that a click in the main view
// picked. This module is the picked point's only writer. No OpenGL here.
#pragma once

#include "camview/math/point_spaces.h"
#include "camview/math/vector.h"

// "t": starts or stops following; stopping forgets a picked point, so that the next start
// follows the target again.
void toggleFollowedPoint();
// The picked point, or the camera's target when none is picked.
Vector3 followedPoint();
bool isFollowedPointPicked();

// The main view's viewport in window pixels from the lower-left corner: the window, or the inset
// while the views are swapped.
ViewportTransform mainViewViewport();
// The followed point through the main view's current view matrix, projection and viewport.
PointThroughSpaces followedPointInMainView();

// The nearest point that the main view draws of the grid or of the shown scene model on the
// segment of a window ray, from its near end; false when the segment meets neither.
bool nearestPickedPoint(const WindowRay& ray, Vector3& point);
// A click at window pixel (x, y), origin at the top-left as the toolkit reports it: in the main
// view, outside the inset that lies over it, picks the point drawn there (through the main view's
// lens while one is on) and follows it. True when it picked one.
bool pickFollowedPointAt(int x, int y);
