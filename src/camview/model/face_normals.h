// The face normals of a read's triangles, many at once: each bit for bit the normal that
// ObjModel::computeFaceNormal gives its corners, (b - a) x (c - a) normalised, with NaN made
// canonical.
#pragma once

#include <cstddef>

#include "camview/math/vector.h"

namespace camview::detail {

// For the triangles [first, last) of indices (three per triangle) into positions (three floats
// per vertex), the unit normal of each into normals[t]: NaN, canonical, for a triangle without
// area. Four triangles at a time with SSE2 where the processor has it: its products, sums,
// square roots and divisions round as the single ones do, so that every bit is the same.
void computeFaceNormals(const float* positions, const unsigned int* indices, std::size_t first,
                        std::size_t last, Vector3* normals);

}  // namespace camview::detail
