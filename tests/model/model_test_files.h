// Helpers of the model tests: fixture texts written to a fresh temporary folder, and the model's
// arrays as vectors for comparison.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"

inline std::vector<float> vertexList(const ObjModel& model) {
    return {model.getVertices(), model.getVertices() + 3 * model.getVertexCount()};
}

inline std::vector<float> normalList(const ObjModel& model) {
    return {model.getNormals(), model.getNormals() + 3 * model.getNormalCount()};
}

inline std::vector<float> texCoordList(const ObjModel& model) {
    return {model.getTexCoords(), model.getTexCoords() + 2 * model.getTexCoordCount()};
}

// Every index of the model, group after group.
inline std::vector<unsigned int> indexList(const ObjModel& model) {
    std::vector<unsigned int> indices;
    for (int g = 0; g < model.getGroupCount(); ++g) {
        indices.insert(indices.end(), model.getIndices(g),
                       model.getIndices(g) + model.getIndexCount(g));
    }
    return indices;
}

// The bit patterns of floats, so that NaN compares equal to the same NaN.
inline std::vector<uint32_t> bitsOf(const float* values, size_t count) {
    std::vector<uint32_t> bits(count);
    if (count > 0) {
        std::memcpy(bits.data(), values, count * sizeof(float));
    }
    return bits;
}

// Everything a read may change, for checking that a failed read changed nothing and that two
// reads gave the same model, bit for bit.
struct ModelSnapshot {
    std::vector<uint32_t> vertices, normals, texCoords, faceNormals;
    std::vector<unsigned int> indices;
    std::vector<std::string> groups, materials;
    std::string boundingBox;

    explicit ModelSnapshot(const ObjModel& model)
        : vertices(bitsOf(model.getVertices(), 3 * model.getVertexCount())),
          normals(bitsOf(model.getNormals(), 3 * model.getNormalCount())),
          texCoords(bitsOf(model.getTexCoords(), 2 * model.getTexCoordCount())),
          faceNormals(bitsOf(reinterpret_cast<const float*>(model.getFaceNormals().data()),
                             3 * model.getFaceNormals().size())),
          indices(indexList(model)),
          boundingBox(model.boundingBoxToString()) {
        for (const ObjGroup& group : model.getGroups()) {
            groups.push_back(group.name + "|" + group.materialName + "|" +
                             std::to_string(group.indexOffset) + "|" +
                             std::to_string(group.indexCount));
        }
        for (const ObjMaterial& material : model.getMaterials()) {
            materials.push_back(material.name);
        }
    }

    bool operator==(const ModelSnapshot& other) const {
        return vertices == other.vertices && normals == other.normals &&
               texCoords == other.texCoords && faceNormals == other.faceNormals &&
               indices == other.indices && groups == other.groups && materials == other.materials &&
               boundingBox == other.boundingBox;
    }
};
