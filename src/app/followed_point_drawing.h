// Marks the followed point in the views while "t" is on: a pink square at it in the main view
// and in clip space, and in the observer's view the square and the line from the eye to it.
#pragma once

// The square of the given size in pixels at the followed point, in world coordinates through
// whatever projection and modelview the calling view has loaded. Lighting stays on after it.
void drawFollowedPointMark(float size);
// The observer's mark: the line of sight from the camera's eye to the point, and the square.
void drawFollowedPointSightLine();
