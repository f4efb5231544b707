// The main view's projection and the geometry derived from it without OpenGL: the projection
// settings and their limits, the frustum's cross-sections and corners, its six planes, and the
// part of the ground grid it sees.
#pragma once

#include "camview/math/matrix4.h"
#include "camview/math/plane.h"
#include "camview/math/vector.h"

// What the user can change about the main view's projection; the defaults are the program's
// original perspective of 100 degrees with the near plane 1 unit ahead of the eye.
struct ProjectionSettings {
    bool orthographic = false;
    float fovYDegrees = 100;
    float nearZ = 1;
};

constexpr float FIELD_OF_VIEW_STEP = 5;
constexpr float MIN_FIELD_OF_VIEW = 10;
constexpr float MAX_FIELD_OF_VIEW = 150;
constexpr float NEAR_PLANE_FACTOR = 1.25f;
constexpr float MIN_NEAR_PLANE = 0.05f;
constexpr float MAX_NEAR_PLANE = 10;
constexpr float MAIN_FAR_Z = 1000;

// One step of "[" and "]", and of "," and ".", each held at its limit.
float narrowedFieldOfView(float fovYDegrees);
float widenedFieldOfView(float fovYDegrees);
float nearerNearPlane(float nearZ);
float fartherNearPlane(float nearZ);

// The main view's projection for the settings and the window's aspect. The orthographic box
// is as wide and high as the perspective frustum at targetDistance ahead of the eye, so that
// the picture keeps its size there. The default settings give exactly perspectiveMatrix(100,
// aspect, 1, 1000).
Matrix4 projectionMatrixFor(const ProjectionSettings& settings, float aspect, float targetDistance);

// The symmetric projections built above, read back from their matrices.
bool isPerspective(const Matrix4& projection);
float nearDistance(const Matrix4& projection);
float farDistance(const Matrix4& projection);
// Half the width (x) and half the height (y) of the frustum's cross-section at the given
// distance ahead of the eye.
Vector2 frustumHalfSize(const Matrix4& projection, float distance);

// The frustum's cross-section at the given distance ahead of the eye, as world points through
// eyeToWorld (the camera's pose): bottom-left, bottom-right, top-right, top-left as the camera
// sees them, so counter-clockwise towards the eye.
struct FrustumRectangle {
    Vector3 corners[4];
};
FrustumRectangle frustumRectangle(const Matrix4& projection, const Matrix4& eyeToWorld,
                                  float distance);

// The six planes of the frustum of worldToClip (projection times view) in world coordinates,
// normalised so that signedDistance is in world units and positive inside: left, right,
// bottom, top, near, far. Their (a, b, c, d) are what glClipPlane takes.
constexpr int FRUSTUM_PLANE_COUNT = 6;
struct FrustumPlanes {
    Plane planes[FRUSTUM_PLANE_COUNT];
};
FrustumPlanes frustumPlanes(const Matrix4& worldToClip);

// The square from -halfSize to halfSize in x and y of the plane z = 0, clipped by the six
// planes: a convex polygon of up to ten corners (each plane adds at most one), counter-clockwise
// seen from +z; no corners when the frustum does not see the square.
constexpr int MAX_FOOTPRINT_CORNERS = 4 + FRUSTUM_PLANE_COUNT;
struct GroundFootprint {
    Vector3 corners[MAX_FOOTPRINT_CORNERS];
    int count = 0;
};
GroundFootprint groundFootprint(const FrustumPlanes& frustum, float halfSize);

// The modelview that shows the clip-space cube (-1 to 1 on each axis) from the observer's
// direction with its centre distance ahead: the observer's rotation, after negating the cube's
// depth axis so that the near face lies towards the world's side of the eye, as the frustum's
// near end does.
Matrix4 clipSpaceViewMatrix(const Matrix4& observer, float distance);
// The cube's distance from the observer, near enough that it fills most of the inset's 60 degree
// view and far enough that its corners stay inside it.
constexpr float CLIP_SPACE_VIEW_DISTANCE = 3.5f;
