// What the tests of the model library's edge analysis and of the viewer's wrappers share: a
// closed cube, a way to read an OBJ text, and the counts the analysis prints.
#pragma once

#include <string>

#include "camview/model/obj_model.h"

// The OBJ text of a closed, consistently wound unit cube of 12 triangles: its 12 edges meet at
// right angles, its 6 face diagonals at 0 degrees.
constexpr const char* CUBE = R"(v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 4 3
f 1 3 2
f 5 6 7
f 5 7 8
f 1 2 6
f 1 6 5
f 2 3 7
f 2 7 6
f 3 4 8
f 3 8 7
f 4 1 5
f 4 5 8
)";

// Reads an OBJ text as the file of that name would be read.
inline bool readObjText(ObjModel& model, const std::string& name, const std::string& text) {
    return model.readText(text, (name + ".obj").c_str());
}

// The lines that building the edges and selecting the hard ones print.
inline std::string countsText(int triangles, int edgeCount, int hardCount) {
    return "triangles: " + std::to_string(triangles) +
           "\nEdge Count: " + std::to_string(edgeCount) +
           "\nHard Edges Count: " + std::to_string(hardCount) + "\n";
}
