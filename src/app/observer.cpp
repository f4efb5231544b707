// The observer's orbit values, their limits, and the one place that turns them into
// observerMatrix.
#include "app/observer.h"

#include <algorithm>
#include <cmath>

Matrix4 observerMatrix;

namespace {

// The orbit as the keys and drags left it, around its own point.
ObserverOrbit orbit;
ObserverOrbit home;
// The orbit in use: orbit itself, or around the followed eye while following.
ObserverOrbit shown;

struct Following {
    bool on = false;
    Vector3 eye;
    // The pans made while following, from the eye to the point looked at.
    Vector3 offset;
};
Following following;

void rebuildObserverMatrix() {
    shown = orbit;
    if (following.on) {
        shown.lookAt = following.eye + following.offset;
    }
    observerMatrix = orbitMatrix(shown);
}

void setDistance(float distance) {
    orbit.distance = std::clamp(distance, OBSERVER_MIN_DISTANCE, OBSERVER_MAX_DISTANCE);
    rebuildObserverMatrix();
}

}  // namespace

const ObserverOrbit& observerOrbit() { return shown; }

Matrix4 orbitMatrix(const ObserverOrbit& o) {
    Matrix4 m;
    m.translate(-o.lookAt);
    if (o.aboutWorldZ) {
        // Rx(-90 degrees) with its exact zeros and ones: (x, y, z) becomes (x, z, -y).
        const Matrix4 zToY(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
        m = zToY * m;
    }
    m.rotateY(o.azimuth).rotateX(o.elevation).translate(0, 0, -o.distance);
    return m;
}

void setObserverHome(const ObserverOrbit& newHome) {
    home = newHome;
    resetObserver();
}

void resetObserver() {
    orbit = home;
    following.offset = {0, 0, 0};
    rebuildObserverMatrix();
}

void orbitObserver(int dx, int dy) {
    // Kept within a turn either way, so that long drags lose no precision.
    orbit.azimuth =
        std::remainder(orbit.azimuth + static_cast<float>(dx) * OBSERVER_DEGREES_PER_PIXEL, 360.0f);
    orbit.elevation =
        std::clamp(orbit.elevation + static_cast<float>(dy) * OBSERVER_DEGREES_PER_PIXEL,
                   -OBSERVER_ELEVATION_LIMIT, OBSERVER_ELEVATION_LIMIT);
    rebuildObserverMatrix();
}

void zoomObserverSteps(int steps) {
    setDistance(orbit.distance * std::pow(OBSERVER_WHEEL_FACTOR, static_cast<float>(steps)));
}

void zoomObserverByDrag(int dy) {
    setDistance(orbit.distance * std::pow(OBSERVER_DRAG_ZOOM_PER_PIXEL, static_cast<float>(dy)));
}

void panObserver(int dx, int dy, int viewHeight, const Matrix4& projection) {
    // The world's extent of one pixel at the depth of the point looked at: the view's height
    // spans 2 tan(fovY / 2) = 2 / projection[5] per unit of depth.
    const float worldPerPixel =
        2 * orbit.distance / (projection[5] * static_cast<float>(std::max(viewHeight, 1)));
    // The observer's right and up axes in world coordinates: the rows of its rotation.
    const Vector3 right(observerMatrix[0], observerMatrix[4], observerMatrix[8]);
    const Vector3 up(observerMatrix[1], observerMatrix[5], observerMatrix[9]);
    // Window rows run downwards: a drag down moves the world down, the point looked at up.
    const Vector3 shift =
        (up * static_cast<float>(dy) - right * static_cast<float>(dx)) * worldPerPixel;
    if (following.on) {
        following.offset += shift;
    } else {
        orbit.lookAt += shift;
    }
    rebuildObserverMatrix();
}

void toggleObserverFollowing() {
    following.on = !following.on;
    following.offset = {0, 0, 0};
    rebuildObserverMatrix();
}

bool isObserverFollowing() { return following.on; }

void followCameraAt(const Vector3& eye) {
    following.eye = eye;
    if (following.on) {
        rebuildObserverMatrix();
    }
}
