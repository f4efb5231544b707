// The main view's projection without OpenGL: the projection settings and their limits, the
// matrix they give, and the view that shows clip space in the inset.
#pragma once

#include "camview/math/matrix4.h"

constexpr float FIELD_OF_VIEW_STEP = 5;
constexpr float MIN_FIELD_OF_VIEW = 10;
constexpr float MAX_FIELD_OF_VIEW = 150;
constexpr float NEAR_PLANE_FACTOR = 1.25f;
constexpr float MIN_NEAR_PLANE = 0.05f;
constexpr float MAX_NEAR_PLANE = 10;
// The far plane's default, and the steps of "9" and "0" within their limits: the nearest far
// plane lies beyond the farthest near plane, and thus beyond the target.
constexpr float MAIN_FAR_Z = 1000;
constexpr float FAR_PLANE_FACTOR = 2;
constexpr float MIN_FAR_PLANE = 12.5f;
constexpr float MAX_FAR_PLANE = 16000;

// What the user can change about the main view's projection; the defaults are the default
// perspective of 100 degrees with the near plane 1 unit and the far plane 1000 units ahead of
// the eye.
struct ProjectionSettings {
    bool orthographic = false;
    float fovYDegrees = 100;
    float nearZ = 1;
    float farZ = MAIN_FAR_Z;
};

// One step of "[" and "]", of "," and ".", and of "9" and "0", each held at its limit.
float narrowedFieldOfView(float fovYDegrees);
float widenedFieldOfView(float fovYDegrees);
float nearerNearPlane(float nearZ);
float fartherNearPlane(float nearZ);
float nearerFarPlane(float farZ);
float fartherFarPlane(float farZ);

// The main view's projection for the settings and the window's aspect. The orthographic box
// is as wide and high as the perspective frustum at targetDistance ahead of the eye, so that
// the picture keeps its size there. The default settings give perspectiveMatrix(100, aspect, 1,
// 1000), the default perspective, bit for bit.
Matrix4 projectionMatrixFor(const ProjectionSettings& settings, float aspect, float targetDistance);

// The modelview that shows the clip-space cube (-1 to 1 on each axis) from the observer's
// direction with its centre distance ahead: the observer's rotation, after negating the cube's
// depth axis so that the near face lies towards the world's side of the eye, as the frustum's
// near end does.
Matrix4 clipSpaceViewMatrix(const Matrix4& observer, float distance);
// The cube's distance from the observer, near enough that it fills most of the inset's 60 degree
// view and far enough that its corners stay inside it.
constexpr float CLIP_SPACE_VIEW_DISTANCE = 3.5f;
