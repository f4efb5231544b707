// Finite normals for the corners of triangles without area: such a triangle (its corners on one
// line) has no normal of its own, and its NaN must not reach the triangles that share its corners.
#pragma once

#include <limits>
#include <vector>

#include "camview/math/vector.h"

namespace camview::detail {

// Whether a face normal has a direction: a triangle without area has a NaN one, and one whose
// coordinates are too large or too small for its normal to be formed in float has a zero or
// infinite one. Every other face normal has unit length, so its squared length is finite and
// above 0, and NaN fails both tests.
inline bool hasDirection(const Vector3& faceNormal) {
    const float lengthSquared = faceNormal.dot(faceNormal);
    return lengthSquared > 0.0f && lengthSquared <= std::numeric_limits<float>::max();
}

// The normal of a corner whose triangle has no area and which meets no triangle that has one.
inline Vector3 fallbackNormal() { return {0.0f, 0.0f, 1.0f}; }

// Gives every vertex whose normal is not finite (the face normal of a triangle without area that
// made it, or a "vn" line of zero length) the face normal of the first triangle with a direction
// that uses it, in triangle order, or the fallback normal when none does. Vertices beyond the end
// of normals are left alone.
void replaceNonFiniteNormals(const std::vector<unsigned int>& indices,
                             const std::vector<Vector3>& faceNormals, std::vector<float>& normals);

}  // namespace camview::detail
