// Runs the edge analysis for camview-obj info.
#include "cli/edge_counts.h"

#include <ostream>
#include <vector>

#include "camview/model/edge_analysis.h"
#include "camview/model/obj_model.h"

// Runs the edge analysis in two steps, since the hard edges are picked from the list built first;
// one function keeps the printed lines, the other the list sizes.
void printEdgeCounts(const ObjModel& model, float hardEdgeDegrees, std::ostream& out) {
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
    buildEdges(model, edgeList, out);
    selectHardEdges(edgeList, hardEdgeDegrees, hardList, out);
}

EdgeCounts countEdges(const ObjModel& model, float hardEdgeDegrees) {
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
    // With no buffer the stream starts with badbit set, so text sent to it is dropped.
    std::ostream nowhere(nullptr);
    buildEdges(model, edgeList, nowhere);
    selectHardEdges(edgeList, hardEdgeDegrees, hardList, nowhere);
    return {edgeList.size(), hardList.size()};
}
