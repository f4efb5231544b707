// Triangulation of one polygon of a face: the fan of a convex polygon, ear clipping otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "camview/math/vector.h"

namespace camview::detail {

// Appends the triangles of a polygon as index triples into its corners (0..count-1), keeping its
// winding: exactly the fan (0, i, i + 1) when the polygon is convex (collinear and repeated
// corners allowed), ear clipping in the polygon's own plane otherwise. Where ear clipping finds
// no ear (a degenerate or self-intersecting polygon), what remains is fanned. A polygon of n >= 3
// corners gives n - 2 triangles; one of fewer corners gives none.
void triangulatePolygon(const Vector3* corners, std::size_t count,
                        std::vector<std::uint32_t>& triangles);

}  // namespace camview::detail
