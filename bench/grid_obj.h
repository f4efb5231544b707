// Writes the large OBJ files the benchmark reads: a square grid of a height field with "v", "vt"
// and "vn" lines and "v/t/n" corners, two triangles per cell.
#pragma once

#include <string>

// How a grid's file is written: the plain grid's "v/t/n" corners naming lines by number; the
// same counting back from the end of the lists ("-k/-k/-k"); positions only ("f a b c");
// "v//n" corners; CRLF line ends; and a group and a material every 1000 faces.
enum class GridKind { PLAIN, RELATIVE, POSITIONS, NORMALS, CRLF, GROUPS };

// A grid of side by side vertices (side >= 2): side² vertices and 2 (side - 1)² triangles.
// Returns false when the file cannot be written.
bool writeGridObj(const std::string& path, int side, GridKind kind = GridKind::PLAIN);

// The counts the edge analysis gives such a grid: every cell's three edges plus the far border,
// of which the border's 4 (side - 1) edges have one face each and are the only hard ones.
long long gridEdgeCount(int side);
long long gridHardEdgeCount(int side);
