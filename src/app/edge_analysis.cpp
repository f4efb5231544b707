// The viewer's edge analysis: the model library's analysis of cameraModel into the viewer's lists.
#include "app/edge_analysis.h"

#include <iostream>

#include "app/scene.h"

std::vector<Edge> edges;
std::vector<Edge> hardEdges;

std::vector<Triangle> buildTriangles() { return buildTriangles(cameraModel, std::cout); }

int findReverseEdge(float startX, float startY, float startZ, float endX, float endY, float endZ) {
    return findReverseEdge(edges, Vector3(startX, startY, startZ), Vector3(endX, endY, endZ));
}

void buildEdges() { buildEdges(cameraModel, edges, std::cout); }

void selectHardEdges(float thresholdDegrees) {
    selectHardEdges(edges, thresholdDegrees, hardEdges, std::cout);
}
