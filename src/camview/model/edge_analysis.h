// Edge analysis of a model: its triangles with their face normals, the edges that join them with
// the angle between the two faces, and the hard edges whose faces turn by a threshold or more.
#pragma once

#include <cstddef>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/export.h"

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

// The model's triangles, group by group in index order, with their normals.
CAMVIEW_MODEL_EXPORT std::vector<Triangle> buildTriangles(const ObjModel& model);
// Position in edgeList of the first edge that runs from `end` to `start`, or -1. Coordinates are
// compared exactly: -0 equals 0 and NaN equals nothing.
CAMVIEW_MODEL_EXPORT int findReverseEdge(const std::vector<Edge>& edgeList, const Vector3& start,
                                         const Vector3& end);
// Fills edgeList with the model's edges in the order its triangles produce them, an edge that a
// second face runs the other way listed once, on the model's threads; returns the number of
// triangles the edges came from.
CAMVIEW_MODEL_EXPORT std::size_t buildEdges(const ObjModel& model, std::vector<Edge>& edgeList);
// Fills hardList with copies of the edges whose angle is at least thresholdDegrees - 0.1, in
// order, and returns their count. threadCount is a model's thread setting (0 for every core the
// process may run on, 1 for the calling thread alone); every setting gives the same list.
CAMVIEW_MODEL_EXPORT std::size_t selectHardEdges(const std::vector<Edge>& edgeList,
                                                 float thresholdDegrees,
                                                 std::vector<Edge>& hardList, int threadCount = 0);
