// The model's edges as camview-obj info reports them, counted by the model library's edge
// analysis at a chosen hard-edge angle.
#pragma once

#include <cstddef>
#include <iosfwd>

class ObjModel;

struct EdgeCounts {
    std::size_t triangles = 0;
    std::size_t edges = 0;
    std::size_t hardEdges = 0;
};

// The counts of the edge analysis on the model's threads.
EdgeCounts countEdges(const ObjModel& model, float hardEdgeDegrees);
// The viewer's three lines: "triangles: ", "Edge Count: " and "Hard Edges Count: ".
void printEdgeCounts(const EdgeCounts& counts, std::ostream& out);
