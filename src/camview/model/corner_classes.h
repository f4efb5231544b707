// What normal smoothing and vertex merging share: classes of exactly equal float keys found
// through the model's hash table, and the vertex arrays rebuilt from one corner per new vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/hash_table.h"

namespace camview::detail {

// COUNT floats compared with ==, so that -0 meets 0 and NaN meets nothing.
template <size_t COUNT>
struct FloatKey {
    float values[COUNT];

    bool hasNaN() const { return ::hasNaN(values, COUNT); }
    bool operator==(const FloatKey& other) const {
        for (size_t i = 0; i < COUNT; ++i) {
            if (!(values[i] == other.values[i])) {
                return false;
            }
        }
        return true;
    }
    uint64_t hash() const { return hashFloats(values, COUNT); }
};

// Numbers the distinct keys in the order of their first lookup.
template <size_t COUNT>
class KeyClasses {
  public:
    static constexpr uint32_t NO_CLASS = HashTable::NONE;

    explicit KeyClasses(size_t expectedKeys) : table(expectedKeys) { keys.reserve(expectedKeys); }

    // The class of the key, new when no earlier key equals it; NO_CLASS for a key with NaN,
    // which equals no other key, not even itself.
    uint32_t classOf(const FloatKey<COUNT>& key) { return classOf(key, key.hash()); }

    // The same for a key whose hash the caller has computed already.
    uint32_t classOf(const FloatKey<COUNT>& key, uint64_t hash) {
        if (key.hasNaN()) {
            return NO_CLASS;
        }
        const uint32_t next = static_cast<uint32_t>(keys.size());
        const auto found =
            table.findOrInsert(hash, next, [&](uint32_t known) { return keys[known] == key; });
        if (found.second) {
            keys.push_back(key);
        }
        return found.first;
    }

    // Starts fetching the slot where the lookup of a key of this hash starts: a caller that
    // looks up many keys in a table larger than the caches names each one a few lookups ahead,
    // so that the lookups do not wait on memory one after the other.
    void prefetch(uint64_t hash) const { table.prefetch(hash); }

    size_t size() const { return keys.size(); }

  private:
    HashTable table;
    std::vector<FloatKey<COUNT>> keys;
};

// The vertex arrays rebuilt from representative corners, each new vertex with the position and
// texture coordinate of the old vertex its corner names and a normal of the caller's choice.
class RebuiltVertices {
  public:
    // vertexCount is the number of vertices that will be appended.
    RebuiltVertices(const std::vector<float>& modelVertices,
                    const std::vector<float>& modelTexCoords, bool keepTexCoords,
                    size_t vertexCount)
        : oldVertices(modelVertices), oldTexCoords(modelTexCoords), withTexCoords(keepTexCoords) {
        vertices.reserve(3 * vertexCount);
        normals.reserve(3 * vertexCount);
        if (withTexCoords) {
            texCoords.reserve(2 * vertexCount);
        }
    }

    // Appends a vertex and returns its number. One value at a time: a range insert of two or
    // three floats is a call per array that the reserved room makes needless.
    unsigned int append(size_t oldVertex, const Vector3& normal) {
        const float* position = &oldVertices[3 * oldVertex];
        vertices.push_back(position[0]);
        vertices.push_back(position[1]);
        vertices.push_back(position[2]);
        normals.push_back(normal.x);
        normals.push_back(normal.y);
        normals.push_back(normal.z);
        if (withTexCoords) {
            const float* texCoord = &oldTexCoords[2 * oldVertex];
            texCoords.push_back(texCoord[0]);
            texCoords.push_back(texCoord[1]);
        }
        return static_cast<unsigned int>(vertices.size() / 3 - 1);
    }

    unsigned int size() const { return static_cast<unsigned int>(vertices.size() / 3); }

    // Replaces the model's arrays by the rebuilt ones; texture coordinates are dropped unless
    // they took part.
    void moveInto(std::vector<float>& modelVertices, std::vector<float>& modelNormals,
                  std::vector<float>& modelTexCoords) {
        modelVertices.swap(vertices);
        modelNormals.swap(normals);
        modelTexCoords.swap(texCoords);
    }

  private:
    const std::vector<float>& oldVertices;
    const std::vector<float>& oldTexCoords;
    const bool withTexCoords;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

// Texture coordinates take part only when every corner's vertex has one; a file that mixes
// corner forms can leave them out of step with the vertices.
inline bool everyCornerHasTexCoord(const std::vector<unsigned int>& indices,
                                   const std::vector<float>& texCoords) {
    for (unsigned int k : indices) {
        if (2 * static_cast<size_t>(k) + 1 >= texCoords.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace camview::detail
