// The observer's orbit values, their limits, and the one place that turns them into
// observerMatrix.
#include "app/observer.h"

#include <algorithm>
#include <cmath>

Matrix4 observerMatrix;

namespace {

ObserverOrbit orbit;
ObserverOrbit home;

void rebuildObserverMatrix() { observerMatrix = orbitMatrix(orbit); }

void setDistance(float distance) {
    orbit.distance = std::clamp(distance, OBSERVER_MIN_DISTANCE, OBSERVER_MAX_DISTANCE);
    rebuildObserverMatrix();
}

}  // namespace

const ObserverOrbit& observerOrbit() { return orbit; }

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
