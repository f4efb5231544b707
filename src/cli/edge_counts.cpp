// Runs the edge analysis for camview-obj info.
#include "cli/edge_counts.h"

#include <ostream>
#include <vector>

#include "camview/model/edge_analysis.h"
#include "camview/model/obj_model.h"

EdgeCounts countEdges(const ObjModel& model, float hardEdgeDegrees) {
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
    EdgeCounts counts;
    counts.triangles = buildEdges(model, edgeList);
    counts.edges = edgeList.size();
    counts.hardEdges = selectHardEdges(edgeList, hardEdgeDegrees, hardList, model.getThreadCount());
    return counts;
}

void printEdgeCounts(const EdgeCounts& counts, std::ostream& out) {
    out << "triangles: " << counts.triangles << '\n'
        << "Edge Count: " << counts.edges << '\n'
        << "Hard Edges Count: " << counts.hardEdges << '\n';
}
