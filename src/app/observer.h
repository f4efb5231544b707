// The inset's observer: it stands on a sphere around the point it looks at, turned by an azimuth
// about the world's vertical (+y) and tilted by an elevation, at a distance. Dragging orbits it,
// the wheel and the right button move it nearer and farther, a middle drag pans it; while it
// follows the camera, the point it looks at is the camera's eye. This module is the only writer
// of observerMatrix, which it rebuilds from these values in rebuildObserverMatrix alone.
#pragma once

#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

extern Matrix4 observerMatrix;

struct ObserverOrbit {
    Vector3 lookAt{-2, -3, 0};  // the world point the observer looks at
    float azimuth = -35;        // degrees about the world's +y axis
    float elevation = 30;       // degrees of tilt about the observer's horizontal axis
    float distance = 15;        // from the eye to lookAt
    // Orbit about the world's +z instead of +y, for worlds whose up is +z: the world is turned
    // by a quarter turn about x (z to y, exactly) before the azimuth and the elevation.
    bool aboutWorldZ = false;
};

// The elevation stays within this many degrees of the horizontal, short of the poles.
constexpr float OBSERVER_ELEVATION_LIMIT = 85;
constexpr float OBSERVER_MIN_DISTANCE = 2;
constexpr float OBSERVER_MAX_DISTANCE = 200;
// A pointer drag turns the observer by this many degrees per pixel.
constexpr float OBSERVER_DEGREES_PER_PIXEL = 0.5f;
// One wheel step scales the distance by this factor (nearer) or its inverse (farther).
constexpr float OBSERVER_WHEEL_FACTOR = 0.9f;
// A right-button drag of one pixel downwards scales the distance by this factor.
constexpr float OBSERVER_DRAG_ZOOM_PER_PIXEL = 1.01f;

// The orbit the observer stands on now: while it follows the camera, lookAt is the camera's eye
// with the pans made since.
const ObserverOrbit& observerOrbit();

// Where "c" puts the observer from now on (the start-up orbit until this is called); the
// observer moves there at once.
void setObserverHome(const ObserverOrbit& home);

// World-to-eye transform of an observer with this orbit:
// T(0, 0, -distance) * Rx(elevation) * Ry(azimuth) * T(-lookAt), with the quarter turn about x
// before Ry when the orbit is about the world's z.
Matrix4 orbitMatrix(const ObserverOrbit& orbit);

// The observer at its home (the "c" key), matrix rebuilt; while it follows the camera, at the
// home's angles and distance around the camera's eye.
void resetObserver();
// A drag of (dx, dy) pixels: right turns the world to the right about its vertical, down tilts
// it towards the observer; the elevation stops at its limit.
void orbitObserver(int dx, int dy);
// Wheel steps: positive nearer, negative farther, 10 % of the distance each.
void zoomObserverSteps(int steps);
// A right-button drag of dy pixels: down moves farther, up nearer.
void zoomObserverByDrag(int dy);
// A middle drag of (dx, dy) pixels in an observer's view viewHeight pixels high, drawn through the
// perspective projection given: the point looked at moves across the observer's picture plane so
// that the world at its depth follows the pointer; the angles and the distance stay.
void panObserver(int dx, int dy, int viewHeight, const Matrix4& projection);

// Following on or off: on, the observer orbits around the camera's eye (the last given to
// followCameraAt) with its angles and distance as they are; off, around its own point again.
// Either way the pans made while following are dropped.
void toggleObserverFollowing();
bool isObserverFollowing();
// The camera's eye for this frame; while following, the observer moves with it. Does nothing
// to the matrix otherwise.
void followCameraAt(const Vector3& eye);
