// Where the data's world sits in the viewer's: the turn that brings the data's up onto the grid's
// normal (+z) and the shift that puts the grid under the data, and the observer's orbit that
// keeps a box of the world in the inset's sight. No OpenGL here.
#pragma once

#include "app/observer.h"
#include "camview/math/matrix4.h"
#include "camview/math/vector.h"

// An axis-aligned box of world points; empty until a point is added.
struct WorldBox {
    Vector3 min;
    Vector3 max;
    bool empty = true;

    void add(const Vector3& point);
    Vector3 centre() const { return (min + max) * 0.5f; }
    // Half the diagonal: the radius of the sphere around the centre that holds the box.
    float radius() const { return (max - min).length() * 0.5f; }
};

// The rotation that takes the unit vector up to +z, the shortest one (a half turn about x for
// -z). The axes give exact matrices of zeros and ones.
Matrix4 turnUpToZ(const Vector3& up);

// The turn (turnUpToZ) followed by the shift that brings the box, already turned, with its
// centre over the origin and its bottom onto the grid (z = 0).
Matrix4 placedOnGrid(const Matrix4& turn, const WorldBox& turnedBox);

// The box of the eight corners of box through the transform.
WorldBox transformedBox(const Matrix4& transform, const WorldBox& box);

// An orbit about the world's +z that looks at the box's centre from the start-up orbit's
// azimuth, 55 degrees above the grid, far enough that the box's enclosing sphere fits the inset's
// 60 degree view.
ObserverOrbit orbitSeeing(const WorldBox& box);
