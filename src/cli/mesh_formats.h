// The mesh formats camview-obj reads and writes, told by a file's extension or named by
// --format.
#pragma once

#include <string>

enum class MeshFormat { OBJ, PLY, STL, UNKNOWN };

// The format a file's extension names, ignoring case: .obj, .ply or .stl; OBJ for a name without
// an extension (and for "-"), UNKNOWN for any other extension.
MeshFormat formatOfPath(const std::string& path);
// The format that --format names: "obj", "ply" or "stl"; UNKNOWN for another word.
MeshFormat formatNamed(const std::string& name);
// Why the file's format cannot be read (it is not OBJ or PLY), or empty when it can.
std::string unreadableFormat(const std::string& path, MeshFormat format);
// Why the file's format cannot be written, or empty when it can.
std::string unwritableFormat(const std::string& path, MeshFormat format);
