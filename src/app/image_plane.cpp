// Fits the image plane's picture into the frustum under the size cap.
#include "app/image_plane.h"

#include <algorithm>

#include "camview/math/projection_matrices.h"

namespace {

float longerSide(const FrustumRectangle& rectangle) {
    const Vector3& bottomLeft = rectangle.corners[0];
    return std::max((rectangle.corners[1] - bottomLeft).length(),
                    (rectangle.corners[3] - bottomLeft).length());
}

void shrinkAboutCentre(FrustumRectangle& rectangle, float factor) {
    Vector3 centre{};
    for (const Vector3& corner : rectangle.corners) {
        centre = centre + corner * 0.25f;
    }
    for (Vector3& corner : rectangle.corners) {
        corner = centre + (corner - centre) * factor;
    }
}

}  // namespace

FrustumRectangle imagePlaneRectangle(const Matrix4& projection, const Matrix4& eyeToWorld,
                                     float distance, float maxSide) {
    const float nearPlane = nearDistance(projection);
    float at = std::max(distance, nearPlane);
    FrustumRectangle rectangle = frustumRectangle(projection, eyeToWorld, at);
    float side = longerSide(rectangle);
    if (side > maxSide && isPerspective(projection)) {
        // A perspective cross-section grows in proportion to its distance.
        at = std::max(nearPlane, at * maxSide / side);
        rectangle = frustumRectangle(projection, eyeToWorld, at);
        side = longerSide(rectangle);
    }
    if (side > maxSide) {
        shrinkAboutCentre(rectangle, maxSide / side);
    }
    return rectangle;
}
