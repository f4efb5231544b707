// The viewer's edge analysis: the model library's analysis of cameraModel into the viewer's lists,
// with the counts printed on standard output.
#include "app/edge_analysis.h"

#include <iostream>

#include "app/camera_model.h"

std::vector<Edge> edges;
std::vector<Edge> hardEdges;

std::vector<Triangle> buildTriangles() {
    std::vector<Triangle> triangles = buildTriangles(cameraModel);
    std::cout << "triangles: " << triangles.size() << '\n' << std::flush;
    return triangles;
}

int findReverseEdge(float startX, float startY, float startZ, float endX, float endY, float endZ) {
    return findReverseEdge(edges, Vector3(startX, startY, startZ), Vector3(endX, endY, endZ));
}

void buildEdges() {
    const size_t triangleCount = buildEdges(cameraModel, edges);
    std::cout << "triangles: " << triangleCount << '\n' << std::flush;
    std::cout << "Edge Count: " << edges.size() << '\n' << std::flush;
}

void selectHardEdges(float thresholdDegrees) {
    const size_t hardCount =
        selectHardEdges(edges, thresholdDegrees, hardEdges, cameraModel.getThreadCount());
    std::cout << "Hard Edges Count: " << hardCount << '\n' << std::flush;
}
