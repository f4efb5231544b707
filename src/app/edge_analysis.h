// Edge analysis of the camera model: its triangles with their face normals, the edges that join
// them with the angle between the two faces, and the hard edges that the inset outlines.
#pragma once

#include <iosfwd>
#include <vector>

#include "camview/math/vector.h"

class ObjModel;

// One triangle of the model, alive only while the edges are built.
struct Triangle {
    Vector3 corner0;
    Vector3 corner1;
    Vector3 corner2;
    Vector3 normal;  // unit normal of (corner1 - corner0) x (corner2 - corner0)
};

// One edge between two corner positions, with the normals of the faces on either side.
struct Edge {
    Vector3 start;      // first end point, as the first face that produced the edge runs
    Vector3 end;        // second end point
    Vector3 normal1;    // normal of the face that first produced the edge
    Vector3 normal2;    // normal of the face found across the edge; zero while none is found
    float angle = 180;  // degrees between normal1 and normal2; 180 while no second face is found
};

// The edges of cameraModel in the order its triangles produced them, and the hard ones among them.
extern std::vector<Edge> edges;
extern std::vector<Edge> hardEdges;

// The analysis of cameraModel into edges and hardEdges, printing its counts on standard output.
std::vector<Triangle> buildTriangles();
int findReverseEdge(float startX, float startY, float startZ, float endX, float endY, float endZ);
void buildEdges();
void selectHardEdges(float thresholdDegrees);

// The same steps over any model and lists, printing their counts to `out`.
std::vector<Triangle> buildTriangles(const ObjModel& model, std::ostream& out);
// Position in edgeList of the first edge that runs from `end` to `start`, or -1. Coordinates are
// compared exactly: -0 equals 0 and NaN equals nothing.
int findReverseEdge(const std::vector<Edge>& edgeList, const Vector3& start, const Vector3& end);
void buildEdges(const ObjModel& model, std::vector<Edge>& edgeList, std::ostream& out);
void selectHardEdges(const std::vector<Edge>& edgeList, float thresholdDegrees,
                     std::vector<Edge>& hardList, std::ostream& out);
