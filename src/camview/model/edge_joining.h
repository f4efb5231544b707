// The heart of the edge analysis: joining a model's triangles along the edges they share, on as
// many threads as asked, with the result of the one-thread walk.
#pragma once

#include <cstddef>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/edge_analysis.h"

class ObjModel;

namespace camview::detail {

// Unit normal of (c1 - c0) x (c2 - c0). The differences, products and square root are taken in
// double from the float corners so that thin triangles keep their direction; a triangle of zero
// area gives NaN components, as nothing tests the length.
Vector3 faceNormal(const Vector3& c0, const Vector3& c1, const Vector3& c2);

// Fills edgeList as buildEdges does and returns the number of triangles: each edge of each
// triangle, in order, joins the first listed edge that runs the other way or is appended.
// threads = 0 takes every core the process may run on, but joins a small model on the calling
// thread alone; any other count is taken as it is. Every count gives the same list, bit for bit.
size_t joinEdges(const ObjModel& model, unsigned threads, std::vector<Edge>& edgeList);

}  // namespace camview::detail
