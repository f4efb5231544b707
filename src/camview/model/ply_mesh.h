// PlyMesh: the vertices and faces of a Stanford PLY file (ASCII or binary little-endian) as it
// stores them, for ObjModel::readPly and for programs that want a PLY point cloud's points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "camview/model/export.h"

namespace camview::detail {
class PlyParser;
}  // namespace camview::detail

// The "vertex" element's positions (x, y, z) with their optional normals (nx, ny, nz), texture
// coordinates (u, v, or s, t, or texture_u, texture_v, or texture_s, texture_t) and colours
// (red, green, blue and alpha, integers from 0 to 255 or floats from 0 to 1), and the "face"
// element's vertex lists (vertex_indices or vertex_index). Other elements and properties are
// read past. Every property is stored as a float; a double is rounded to the nearest.
class CAMVIEW_MODEL_EXPORT PlyMesh {
  public:
    // Reads the file; on failure the mesh stays as it was and the reason is kept in
    // getErrorMessage() (and the system's in getErrorCode()). A face that names a vertex the file
    // does not have fails the read.
    bool read(const char* path);
    // The same on a file's bytes already in memory; path names the file in messages.
    bool readBytes(std::string_view bytes, const char* path);

    std::size_t getVertexCount() const { return positions.size() / 3; }
    const std::vector<float>& getPositions() const { return positions; }
    // Three floats per vertex, or empty when the file has no normals.
    const std::vector<float>& getNormals() const { return normals; }
    // Two floats per vertex (v up, as OBJ's "vt" has it), or empty.
    const std::vector<float>& getTexCoords() const { return texCoords; }
    // Red, green, blue and alpha per vertex from 0 to 255 (alpha 255 when the file has none), or
    // empty.
    const std::vector<std::uint8_t>& getColours() const { return colours; }

    std::size_t getFaceCount() const { return faceStarts.size() - 1; }
    // Face f's corners are getFaceCorners()[getFaceStarts()[f]] up to, not including,
    // getFaceCorners()[getFaceStarts()[f + 1]]: vertex numbers from 0.
    const std::vector<std::uint32_t>& getFaceStarts() const { return faceStarts; }
    const std::vector<std::uint32_t>& getFaceCorners() const { return faceCorners; }

    const std::string& getErrorMessage() const { return errorMessage; }
    const std::error_code& getErrorCode() const { return errorCode; }
    // The line, counted from 1, at which the last failed read stopped: a header line, or a row
    // of an ASCII file's body; 0 when it stopped at no line (a binary body, a file that cannot
    // be opened), and before any read failed.
    std::uint64_t getErrorLine() const { return errorLine; }

  private:
    friend class camview::detail::PlyParser;

    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint32_t> faceStarts{0};
    std::vector<std::uint32_t> faceCorners;
    std::string errorMessage = "No Error.";
    std::error_code errorCode;
    std::uint64_t errorLine = 0;
};
