// The viewer's edge analysis of the camera model: the edge lists that the inset outlines, filled
// at start-up with their counts printed on standard output.
#pragma once

#include <vector>

#include "camview/model/edge_analysis.h"

// The edges of cameraModel in the order its triangles produced them, and the hard ones among them.
extern std::vector<Edge> edges;
extern std::vector<Edge> hardEdges;

std::vector<Triangle> buildTriangles();
int findReverseEdge(float startX, float startY, float startZ, float endX, float endY, float endZ);
void buildEdges();
void selectHardEdges(float thresholdDegrees);
