// ObjModel: one indexed triangle mesh read from a Wavefront OBJ file, with its groups and the
// materials of its MTL libraries, kept in the flat arrays the renderer draws from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/export.h"

class Matrix4;

// How save writes an OBJ file and its library.
struct ObjSaveOptions {
    bool writeTexCoords = true;
    const Matrix4* transform = nullptr;  // the geometry multiplied by it; null: as stored
    // Each float as the shortest text that reads back to the same float, and values written once
    // only when they are equal to the bit, instead of six significant digits and values written
    // once when their six-digit texts are equal.
    bool shortestFloats = false;
    // The time of the header line, in UTC (for a reproducible file); empty: now, in local time.
    std::optional<std::time_t> generatedTime;
    // Where the MTL library goes: an empty path writes none and no "mtllib" line; unset: beside
    // the OBJ file, under its name with ".mtl".
    std::optional<std::string> mtlPath;
};

namespace camview::detail {
class ObjReader;
class ObjBlockReader;
struct BoundingBox;
class ObjStatements;
}  // namespace camview::detail

// A named range of the model's one index array, with the name of the material bound to it.
struct ObjGroup {
    std::string name;
    std::string materialName;  // empty when no material is bound
    int indexOffset = 0;       // position in the index array of the group's first index
    int indexCount = 0;        // three per triangle
};

// One "newmtl" entry of an MTL library. Colours are RGBA.
struct ObjMaterial {
    std::string name;
    std::string textureName;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float shininess = 128.0f;
};

// How far a long operation of the model has come. The reader counts the bytes of the file;
// smoothing, merging and saving count corners (three per triangle).
struct ObjProgress {
    const char* step;  // "reading", "smoothing", "merging" or "saving"
    const char* unit;  // "bytes" or "corners"
    std::uint64_t done;
    std::uint64_t total;
};
using ObjProgressCallback = std::function<void(const ObjProgress&)>;

class CAMVIEW_MODEL_EXPORT ObjModel {
  public:
    ObjModel();

    // Called during read, smoothNormals, mergeIdenticalVertices and save, on the thread that
    // called them, at coarse intervals (a chunk of the file, a block of corners): done grows and
    // reaches total at the end of the step. The callback must not use the model. Without one
    // (the default) a report costs one test.
    void setProgressCallback(ObjProgressCallback callback) {
        progressCallback = std::move(callback);
    }

    // Reads a PLY file's vertices and faces (see PlyMesh) into the model as read would read the
    // OBJ file of the same "v", "vn", "vt" and "f" lines: a vertex's colour is not kept. On
    // failure the model stays as it was but for the message and its reason.
    bool readPly(const char* path);
    // Reads an OBJ file and the MTL libraries it names into the model. On failure the mesh,
    // groups, materials, interleaved cache and bounding box stay as they were and the reason is
    // kept in getErrorMessage(). path may be null.
    bool read(const char* path);
    // The same as read on a file's text already in memory; path names the file in messages
    // and gives the directory in which "mtllib" libraries are looked for.
    bool readText(std::string_view text, const char* path);
    // The number of threads a read and the edge analysis may use: 0 (the default) for every core
    // the process may run on, 1 for the calling thread alone. The results are the same whatever
    // the number.
    void setThreadCount(int count) { threadCount = count > 0 ? count : 0; }
    int getThreadCount() const { return threadCount; }
    // The bytes of text that one thread parses at a time (default 4 MB): a file of no more than
    // one block is read on one thread. Tiny blocks let small texts take the parallel road.
    void setReadBlockSize(std::size_t bytes) { readBlockSize = bytes > 0 ? bytes : 1; }
    // The longest line a read takes (default 256 MB): a longer one fails the read, so that an
    // endless input without a line feed ends.
    void setReadLineLimit(std::size_t bytes) { readLineLimit = bytes > 0 ? bytes : 1; }
    std::size_t getReadLineLimit() const { return readLineLimit; }
    // Whether the next reads keep each normal and texture coordinate as the file writes it
    // (default false). By default a normal is scaled to unit length and a texture coordinate's v
    // is stored as 1 - v, so that the first image row is at the top, as the renderer takes them;
    // kept as written, a file saved again gives back every finite value bit for bit (a normal
    // that is not a finite number still gives way to its triangle's).
    void setKeepValuesAsWritten(bool keep) { readValuesAsWritten = keep; }
    // Whether the model's texture coordinates hold the file's v rather than 1 - v: the setting
    // of the read that filled the model. save and savePly write the file's v either way.
    bool hasTexCoordsAsWritten() const { return texCoordsAsWritten; }
    // Reads the MTL libraries named by the argument of an "mtllib" line and appends their
    // materials: one library per field, or the whole argument when a file of that name (with
    // its blanks) is found. Each is looked for at its path relative to the OBJ file's directory,
    // then in that directory under its file name alone. A library already read into the model is
    // not read again. A library that is not a regular file (a folder, a FIFO, a device) is not
    // read: that gives a warning, not a failure.
    bool readMtl(const std::string& argument);
    // Appends the materials of an MTL library's text.
    void readMtlText(std::string_view text);

    int getGroupCount() const { return static_cast<int>(groups.size()); }
    int getIndexCount(int group) const;
    const unsigned int* getIndices(int group) const;
    const float* getVertices() const { return vertices.data(); }
    const float* getNormals() const { return normals.data(); }
    const float* getTexCoords() const { return texCoords.data(); }
    int getVertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int getNormalCount() const { return static_cast<int>(normals.size() / 3); }
    int getTexCoordCount() const { return static_cast<int>(texCoords.size() / 2); }
    int getTriangleCount() const { return static_cast<int>(indices.size() / 3); }
    const std::vector<Vector3>& getFaceNormals() const { return faceNormals; }
    const std::vector<ObjGroup>& getGroups() const { return groups; }
    const std::vector<ObjMaterial>& getMaterials() const { return materials; }
    const std::string& getErrorMessage() const { return errorMessage; }
    // The system's reason for the failure that getErrorMessage() describes (such as "Permission
    // denied" or "No space left on device" from a failed open, read or write, in the generic
    // category of errno values); empty when that failure lay in the file's text or the call, and
    // before the first failure.
    const std::error_code& getErrorCode() const { return errorCode; }
    // The line of the file, counted from 1, at which the last failed read stopped (a face corner
    // that names no line, a NUL byte, a line longer than the limit, a row of an ASCII PLY file);
    // 0 when it stopped at no line, and before any read failed. Only a failed read sets it.
    std::uint64_t getErrorLine() const { return errorLine; }
    // What the last successful read or the last save noticed and went past, one message per
    // matter, each naming its file: material libraries that are not regular files, a PLY file's
    // vertex colours, files that a save had to write in place.
    const std::vector<std::string>& getWarnings() const { return warnings; }
    Vector3 getBoundingBoxMin() const { return {minX, minY, minZ}; }
    Vector3 getBoundingBoxMax() const { return {maxX, maxY, maxZ}; }

    // Index of the first material with this name, or -1.
    int getMaterialIndex(const std::string& name) const;
    // The material bound to the group, or the default material.
    const ObjMaterial& getMaterial(int group) const;

    // Sets the bounding box from the vertices; without vertices each minimum stays the largest
    // float and each maximum its negative.
    void computeBoundingBox();

    // Positions with stride 0 (packed), 24 (with normals) or 32 (with normals and texture
    // coordinates); built on the first call and cached until the mesh changes. Null without
    // vertices.
    const float* getInterleavedVertices();
    // Meaningful after getInterleavedVertices returned a non-null pointer.
    int getInterleavedStride() const { return interleavedStride; }

    // Writes the counts, the bounding box, the groups and the materials, then flushes.
    void printSummary() const;
    void printSummary(std::ostream& out) const;
    // "(minX, minY, minZ) - (maxX, maxY, maxZ)" with three digits after the point; all zeros for
    // a model without vertices.
    std::string boundingBoxToString() const;

    // Replaces the vertex normals by face normals averaged across corners at one position whose
    // faces meet at less than angleDegrees.
    void smoothNormals(float angleDegrees);
    // Collapses vertices equal in position, normal and texture coordinate.
    void mergeIdenticalVertices();

    // Writes objPath and its MTL library next to it, the geometry multiplied by transform when
    // one is given. Both files are written completely before either replaces an existing one,
    // each atomically, keeping its mode and, where the process may, its owner: a failure leaves
    // both old files. The library is replaced first, so that a new OBJ file always comes with
    // its new library. A symbolic link is followed to the file it names. A FIFO or a device is
    // written in place, and so is a writable file in a folder that takes no new file: such a
    // save is not atomic.
    bool save(const char* objPath, bool writeTexCoords = true, const Matrix4* transform = nullptr);
    bool save(const char* objPath, bool writeTexCoords, const Matrix4& transform) {
        return save(objPath, writeTexCoords, &transform);
    }
    bool save(const char* objPath, const ObjSaveOptions& options);
    // Write the triangles as a binary little-endian PLY file (positions, and the normals and,
    // unless writeTexCoords is false, texture coordinates when every vertex has them) or as a
    // binary STL file (each triangle with the unit normal of its corners as written, zero for one
    // of no area), the geometry multiplied by transform when one is given, safely as save writes.
    // Groups and materials are not written.
    bool savePly(const char* path, bool writeTexCoords = true, const Matrix4* transform = nullptr);
    bool saveStl(const char* path, const Matrix4* transform = nullptr);
    // Removes the temporary files of the saves under way in the process, for a program's own
    // handler of a signal that ends it (the library installs no handler). Safe to call from a
    // signal handler. On Linux a save's temporary files have no name until they are complete,
    // so that even a process killed outright leaves none.
    static void removeUnfinishedSaves();
    // The point multiplied by the column-major matrix with w = 1 and no division.
    static Vector3 transformPoint(const Matrix4& matrix, const Vector3& point);

  private:
    friend class camview::detail::ObjReader;
    friend class camview::detail::ObjBlockReader;
    friend class camview::detail::ObjStatements;

    // Appends a group that starts at the end of the index array, closes the group before it and
    // makes the new one current.
    void addGroup(std::string_view name);
    // Reads one MTL library, found where readMtl looks for it.
    bool readMtlLibrary(const std::string& name);
    void reportProgress(const char* step, const char* unit, std::uint64_t done,
                        std::uint64_t total) const {
        if (progressCallback) {
            progressCallback(ObjProgress{step, unit, done, total});
        }
    }
    static Vector3 computeFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c);
    void setBoundingBox(const camview::detail::BoundingBox& box);

    int buildInterleavedVertices();
    // Drops the interleaved array and its stride, so that the next request builds them from the
    // vertex arrays as they are then. Every operation that rewrites those arrays calls it.
    void discardInterleavedVertices();

    int currentGroup = -1;     // group that receives faces; -1 while none exists
    int currentMaterial = -1;  // material of the last "usemtl", or being defined by the MTL reader
    std::vector<ObjGroup> groups;
    std::vector<ObjMaterial> materials;
    std::vector<float> vertices;  // x, y, z per model vertex
    std::vector<float> normals;   // x, y, z per model vertex
    // u, v per model vertex, v turned to 1 - v of the file unless texCoordsAsWritten
    std::vector<float> texCoords;
    bool texCoordsAsWritten = false;
    std::vector<unsigned int> indices;
    std::vector<Vector3> faceNormals;  // one unit normal per triangle
    std::vector<float> interleavedVertices;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    int interleavedStride = 0;
    ObjMaterial defaultMaterial;
    std::string directory;  // directory part of the OBJ file name, with its final separator
    std::string fileName;   // the OBJ file name without the directory
    std::string mtlFileName;
    std::unordered_set<std::string> mtlPathsRead;  // the libraries readMtl has read, or tried to
    std::vector<std::string> warnings;
    std::string errorMessage = "No Error.";
    std::error_code errorCode;  // the system's reason beside errorMessage, when it has one
    std::uint64_t errorLine = 0;
    ObjProgressCallback progressCallback;
    int threadCount = 0;
    std::size_t readBlockSize = std::size_t{4} << 20;
    std::size_t readLineLimit = std::size_t{256} << 20;
    bool readValuesAsWritten = false;
};
