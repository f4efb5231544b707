// What must hold of an ObjModel whatever text it was read from, checked by the fuzz targets: the
// mesh is internally consistent, and a failed read changes nothing but the error text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"

namespace fuzz {

// Stops the run, naming the check that failed, so that libFuzzer keeps the input.
inline void require(bool condition, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "check failed at %s:%d\n", file, line);
        std::abort();
    }
}

// Float arrays compared by their bits, so that NaN equals the same NaN.
inline bool sameBits(const float* a, const float* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

inline bool sameMaterial(const ObjMaterial& a, const ObjMaterial& b) {
    return a.name == b.name && a.textureName == b.textureName &&
           sameBits(a.ambient, b.ambient, 4) && sameBits(a.diffuse, b.diffuse, 4) &&
           sameBits(a.specular, b.specular, 4) && sameBits(&a.shininess, &b.shininess, 1);
}

// Everything a caller can observe of a model, copied out.
struct ModelSnapshot {
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<float> faceNormals;
    std::vector<unsigned int> indices;
    std::vector<ObjGroup> groups;
    std::vector<ObjMaterial> materials;
    float box[6];

    explicit ModelSnapshot(const ObjModel& model)
        : vertices(model.getVertices(), model.getVertices() + 3 * model.getVertexCount()),
          normals(model.getNormals(), model.getNormals() + 3 * model.getNormalCount()),
          texCoords(model.getTexCoords(), model.getTexCoords() + 2 * model.getTexCoordCount()),
          groups(model.getGroups()),
          materials(model.getMaterials()) {
        for (const Vector3& n : model.getFaceNormals()) {
            faceNormals.insert(faceNormals.end(), {n.x, n.y, n.z});
        }
        for (int g = 0; g < model.getGroupCount(); ++g) {
            indices.insert(indices.end(), model.getIndices(g),
                           model.getIndices(g) + model.getIndexCount(g));
        }
        Vector3 low = model.getBoundingBoxMin();
        Vector3 high = model.getBoundingBoxMax();
        float values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
        std::memcpy(box, values, sizeof(box));
    }

    bool operator==(const ModelSnapshot& other) const {
        if (groups.size() != other.groups.size() || materials.size() != other.materials.size()) {
            return false;
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            const ObjGroup& a = groups[g];
            const ObjGroup& b = other.groups[g];
            if (a.name != b.name || a.materialName != b.materialName ||
                a.indexOffset != b.indexOffset || a.indexCount != b.indexCount) {
                return false;
            }
        }
        for (size_t m = 0; m < materials.size(); ++m) {
            if (!sameMaterial(materials[m], other.materials[m])) {
                return false;
            }
        }
        return vertices.size() == other.vertices.size() && normals.size() == other.normals.size() &&
               texCoords.size() == other.texCoords.size() &&
               faceNormals.size() == other.faceNormals.size() && indices == other.indices &&
               sameBits(vertices.data(), other.vertices.data(), vertices.size()) &&
               sameBits(normals.data(), other.normals.data(), normals.size()) &&
               sameBits(texCoords.data(), other.texCoords.data(), texCoords.size()) &&
               sameBits(faceNormals.data(), other.faceNormals.data(), faceNormals.size()) &&
               sameBits(box, other.box, 6);
    }
};

// The mesh a renderer may draw without checking: every index names a vertex, the groups follow one
// another from 0 and none is empty, and no triangle lacks its face normal.
inline void checkMesh(const ObjModel& model) {
    const unsigned int vertexCount = static_cast<unsigned int>(model.getVertexCount());
    int offset = 0;
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ObjGroup& group = model.getGroups()[static_cast<size_t>(g)];
        require(group.indexOffset == offset && group.indexCount > 0);
        require(model.getIndexCount(g) == group.indexCount);
        const unsigned int* indices = model.getIndices(g);
        for (int i = 0; i < group.indexCount; ++i) {
            require(indices[i] < vertexCount);
        }
        offset += group.indexCount;
    }
    require(model.getFaceNormals().size() <= static_cast<size_t>(offset) / 3);
    require(model.getTexCoordCount() <= model.getVertexCount());
    require(model.getIndexCount(-1) == 0 && model.getIndices(model.getGroupCount()) == nullptr);
}

// The interleaved array holds the current vertices (and normals and texture coordinates when the
// stride says so) at the stride it reports.
inline void checkInterleaved(ObjModel& model) {
    const float* interleaved = model.getInterleavedVertices();
    const int vertexCount = model.getVertexCount();
    if (vertexCount == 0) {
        require(interleaved == nullptr);
        return;
    }
    require(interleaved != nullptr);
    const int stride = model.getInterleavedStride();
    require(stride == 0 || stride == 24 || stride == 32);
    require(stride == 0 || model.getNormalCount() == vertexCount);
    require(stride != 32 || model.getTexCoordCount() == vertexCount);
    const int floats = stride == 0 ? 3 : stride / 4;
    for (int k = 0; k < vertexCount; ++k) {
        const float* vertex = interleaved + k * floats;
        require(sameBits(vertex, model.getVertices() + 3 * k, 3));
        require(stride == 0 || sameBits(vertex + 3, model.getNormals() + 3 * k, 3));
        require(stride != 32 || sameBits(vertex + 6, model.getTexCoords() + 2 * k, 2));
    }
    require(model.getInterleavedVertices() == interleaved);
}

// A stream buffer that accepts and drops everything, so that formatting code still runs.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A folder of its own in the temporary directory ($TMPDIR, which run.sh points into its build
// folder) for the whole fuzzing process, removed when the process ends normally.
inline const std::string& temporaryFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string name =
                (std::filesystem::temp_directory_path() / "camview-fuzz-XXXXXX").string();
            require(mkdtemp(name.data()) != nullptr);
            path = name + "/";
        }
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static Folder folder;
    return folder.path;
}

// Writes a whole file, replacing it.
inline void writeFile(const std::string& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(size == 0 || std::fwrite(data, 1, size, file) == size);
    require(std::fclose(file) == 0);
}

}  // namespace fuzz
