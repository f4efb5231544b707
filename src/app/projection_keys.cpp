// The projection keys' changes to the view settings.
#include "app/projection_keys.h"

#include "app/followed_point.h"
#include "app/view_settings.h"

namespace {

// Maps key codes to changes of the view settings: some keys toggle a flag, the others edit a copy
// of the projection settings and hand the whole copy to setProjectionSettings. The step functions
// hold the limits, so no range is checked here.
void changeProjection(float (*step)(float), float ProjectionSettings::*value) {
    ProjectionSettings projection = viewSettings().projection;
    projection.*value = step(projection.*value);
    setProjectionSettings(projection);
}

// The field of view and near distance are kept, so switching twice brings back the same settings.
void switchProjectionKind() {
    ProjectionSettings projection = viewSettings().projection;
    projection.orthographic = !projection.orthographic;
    setProjectionSettings(projection);
}

}  // namespace

bool applyProjectionKey(unsigned char key) {
    switch (key) {
        case 'f':
        case 'F':
            toggleSetting(&ViewSettings::frustumShown);
            return true;
        case 'n':
        case 'N':
            toggleSetting(&ViewSettings::clipSpaceShown);
            return true;
        case 'm':
        case 'M':
            toggleSetting(&ViewSettings::matricesShown);
            return true;
        case 'a':
        case 'A':
            toggleSetting(&ViewSettings::callsShown);
            return true;
        case 't':
        case 'T':
            toggleFollowedPoint();
            return true;
        case 'o':
        case 'O':
            switchProjectionKind();
            return true;
        case '[':
            changeProjection(narrowedFieldOfView, &ProjectionSettings::fovYDegrees);
            return true;
        case ']':
            changeProjection(widenedFieldOfView, &ProjectionSettings::fovYDegrees);
            return true;
        case ',':
            changeProjection(nearerNearPlane, &ProjectionSettings::nearZ);
            return true;
        case '.':
            changeProjection(fartherNearPlane, &ProjectionSettings::nearZ);
            return true;
        case '9':
            changeProjection(nearerFarPlane, &ProjectionSettings::farZ);
            return true;
        case '0':
            changeProjection(fartherFarPlane, &ProjectionSettings::farZ);
            return true;
        default:
            return false;
    }
}
