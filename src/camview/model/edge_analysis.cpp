// Edge analysis: lists the model's triangles, joins them along edges that two faces run in
// opposite directions, and keeps the edges whose faces turn by the threshold or more.
#include "camview/model/edge_analysis.h"

#include <algorithm>

#include "camview/model/edge_joining.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

using namespace camview::detail;

namespace {

// Below this many edges per thread, the hard edges are selected on fewer threads.
constexpr size_t EDGES_PER_THREAD = 200000;

Vector3 vertexAt(const float* vertices, unsigned index) {
    const float* position = vertices + 3 * static_cast<size_t>(index);
    return {position[0], position[1], position[2]};
}

// Walks the whole triangles of a model, group by group in index order.
class TriangleCursor {
  public:
    explicit TriangleCursor(const ObjModel& walked)
        : model(walked), vertices(walked.getVertices()) {}

    // The number of triangles the walk gives.
    size_t count() const {
        size_t triangles = 0;
        for (int g = 0; g < model.getGroupCount(); ++g) {
            triangles += static_cast<size_t>(model.getIndexCount(g)) / 3;
        }
        return triangles;
    }

    bool next(Triangle& triangle) {
        // Only whole triangles of a group's own range, as the indexed draw takes them.
        while (group < model.getGroupCount() && position + 3 > model.getIndexCount(group)) {
            ++group;
            position = 0;
        }
        if (group >= model.getGroupCount()) {
            return false;
        }
        const unsigned* indices = model.getIndices(group) + position;
        triangle.corner0 = vertexAt(vertices, indices[0]);
        triangle.corner1 = vertexAt(vertices, indices[1]);
        triangle.corner2 = vertexAt(vertices, indices[2]);
        triangle.normal = faceNormal(triangle.corner0, triangle.corner1, triangle.corner2);
        position += 3;
        return true;
    }

  private:
    const ObjModel& model;
    const float* vertices;
    int group = 0;
    int position = 0;
};

}  // namespace

std::vector<Triangle> buildTriangles(const ObjModel& model) {
    TriangleCursor cursor(model);
    std::vector<Triangle> triangles;
    triangles.reserve(cursor.count());
    for (Triangle triangle; cursor.next(triangle);) {
        triangles.push_back(triangle);
    }
    return triangles;
}

int findReverseEdge(const std::vector<Edge>& edgeList, const Vector3& start, const Vector3& end) {
    for (size_t i = 0; i < edgeList.size(); ++i) {
        if (edgeList[i].end == start && edgeList[i].start == end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

size_t buildEdges(const ObjModel& model, std::vector<Edge>& edgeList) {
    return joinEdges(model, static_cast<unsigned>(model.getThreadCount()), edgeList);
}

size_t selectHardEdges(const std::vector<Edge>& edgeList, float thresholdDegrees,
                       std::vector<Edge>& hardList, int threadCount) {
    hardList.clear();
    const float limit = thresholdDegrees - 0.1f;
    // A long list is read on several threads, each keeping the places of its part's hard edges,
    // which are then copied in order.
    const unsigned threads = threadsFor(threadCount, edgeList.size(), EDGES_PER_THREAD);
    std::vector<std::vector<size_t>> hardPlaces(threads);
    parallelFor(edgeList.size(), threads, threads, [&](unsigned part, size_t first, size_t end) {
        for (size_t e = first; e < end; ++e) {
            if (edgeList[e].angle >= limit) {
                hardPlaces[part].push_back(e);
            }
        }
    });
    for (const std::vector<size_t>& places : hardPlaces) {
        for (size_t e : places) {
            hardList.push_back(edgeList[e]);
        }
    }
    return hardList.size();
}
