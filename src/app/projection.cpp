// The main view's projection from its settings, and the view of the clip-space cube.
#include "app/projection.h"

#include <algorithm>
#include <cmath>

#include "camview/math/projection_matrices.h"

float narrowedFieldOfView(float fovYDegrees) {
    return std::max(fovYDegrees - FIELD_OF_VIEW_STEP, MIN_FIELD_OF_VIEW);
}

float widenedFieldOfView(float fovYDegrees) {
    return std::min(fovYDegrees + FIELD_OF_VIEW_STEP, MAX_FIELD_OF_VIEW);
}

float nearerNearPlane(float nearZ) { return std::max(nearZ / NEAR_PLANE_FACTOR, MIN_NEAR_PLANE); }

float fartherNearPlane(float nearZ) { return std::min(nearZ * NEAR_PLANE_FACTOR, MAX_NEAR_PLANE); }

float nearerFarPlane(float farZ) { return std::max(farZ / FAR_PLANE_FACTOR, MIN_FAR_PLANE); }

float fartherFarPlane(float farZ) { return std::min(farZ * FAR_PLANE_FACTOR, MAX_FAR_PLANE); }

Matrix4 projectionMatrixFor(const ProjectionSettings& settings, float aspect,
                            float targetDistance) {
    if (!settings.orthographic) {
        return perspectiveMatrix(settings.fovYDegrees, aspect, settings.nearZ, settings.farZ);
    }
    const float halfHeight = targetDistance * std::tan(settings.fovYDegrees / 2 * DEG_TO_RAD);
    return orthographicMatrix(halfHeight * aspect, halfHeight, settings.nearZ, settings.farZ);
}

Matrix4 clipSpaceViewMatrix(const Matrix4& observer, float distance) {
    Matrix4 view = observer;
    view[8] = -view[8];
    view[9] = -view[9];
    view[10] = -view[10];
    view[12] = 0;
    view[13] = 0;
    view[14] = -distance;
    return view;
}
