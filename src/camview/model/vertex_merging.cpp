// Vertex merging: corners whose vertices are equal in position, normal and (when they take
// part) texture coordinate share one vertex, the one of the first such corner.
#include <cassert>
#include <cstdint>
#include <vector>

#include "camview/model/corner_classes.h"
#include "camview/model/finite_normals.h"
#include "camview/model/obj_model.h"

using namespace camview::detail;

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// What two corners must share exactly to become one vertex: position, normal, and the texture
// coordinate (zeros when texture coordinates do not take part).
using CornerKey = FloatKey<8>;

class VertexMerging {
  public:
    VertexMerging(const std::vector<float>& modelVertices, const std::vector<float>& modelNormals,
                  const std::vector<float>& modelTexCoords,
                  const std::vector<Vector3>& modelFaceNormals, bool keepTexCoords)
        : vertices(modelVertices),
          normals(modelNormals),
          texCoords(modelTexCoords),
          faceNormals(modelFaceNormals),
          withTexCoords(keepTexCoords),
          classes(modelVertices.size() / 3) {
        classifyVertices();
    }

    // Numbers the new vertices in the order of the first corner of each class; returns their
    // count.
    size_t numberVertices(const std::vector<unsigned int>& indices) {
        uint32_t vertexCount = 0;
        for (size_t corner = 0; corner < indices.size(); ++corner) {
            const uint32_t cornerClass = classOf(corner, indices[corner]);
            if (cornerClass == KeyClasses<8>::NO_CLASS) {
                ++vertexCount;
                continue;
            }
            // A class first met by a corner whose vertex has no normal of its own.
            if (cornerClass >= classVertices.size()) {
                classVertices.resize(classes.size(), NONE);
            }
            if (classVertices[cornerClass] == NONE) {
                classVertices[cornerClass] = vertexCount++;
            }
        }
        return vertexCount;
    }

    // Appends the vertex of each class's first corner to `rebuilt` and replaces each corner's
    // old vertex number in `indices` by its new one. A corner whose new number is the next one
    // to be made is the first of its class.
    void rebuild(std::vector<unsigned int>& indices, RebuiltVertices& rebuilt) {
        for (size_t corner = 0; corner < indices.size(); ++corner) {
            const unsigned int oldVertex = indices[corner];
            const uint32_t cornerClass = classOf(corner, oldVertex);
            const uint32_t vertex = cornerClass == KeyClasses<8>::NO_CLASS
                                        ? rebuilt.size()
                                        : classVertices[cornerClass];
            assert(vertex <= rebuilt.size() && "vertices are made in the order they are numbered");
            if (vertex == rebuilt.size()) {
                rebuilt.append(oldVertex, normalOf(corner, oldVertex));
            }
            indices[corner] = vertex;
        }
    }

  private:
    // A vertex whose class its corners look up one by one: it has no normal of its own, so each
    // corner takes the normal of its triangle.
    static constexpr uint32_t BY_CORNER = NONE - 1;

    // Finds the class of every vertex that has a normal once, instead of once per corner.
    void classifyVertices() {
        const size_t vertexCount = vertices.size() / 3;
        vertexClasses.resize(vertexCount);
        for (size_t k = 0; k < vertexCount; ++k) {
            vertexClasses[k] =
                hasNormal(k) ? classes.classOf(keyOf(k, vertexNormal(k))) : BY_CORNER;
        }
        classVertices.assign(classes.size(), NONE);
    }

    uint32_t classOf(size_t corner, unsigned int vertex) {
        const uint32_t vertexClass = vertexClasses[vertex];
        if (vertexClass != BY_CORNER) {
            return vertexClass;
        }
        return classes.classOf(keyOf(vertex, faceNormalOf(corner)));
    }

    // The normal a corner without a vertex normal takes: its triangle's, or the fallback normal
    // when the triangle has no area.
    Vector3 faceNormalOf(size_t corner) const {
        const Vector3& normal = faceNormals[corner / 3];
        return camview::detail::hasDirection(normal) ? normal : camview::detail::fallbackNormal();
    }

    bool hasNormal(size_t vertex) const { return 3 * vertex + 2 < normals.size(); }

    Vector3 vertexNormal(size_t vertex) const {
        return {normals[3 * vertex], normals[3 * vertex + 1], normals[3 * vertex + 2]};
    }

    // The vertex's own normal, or the normal of the corner's triangle when it has none.
    Vector3 normalOf(size_t corner, size_t vertex) const {
        return hasNormal(vertex) ? vertexNormal(vertex) : faceNormalOf(corner);
    }

    // Every vertex that a corner names has a texture coordinate when they take part; a vertex
    // that no corner names may lack one, and its class is never used.
    CornerKey keyOf(size_t vertex, const Vector3& normal) const {
        const float* position = &vertices[3 * vertex];
        const bool withTexCoord = withTexCoords && 2 * vertex + 1 < texCoords.size();
        const float u = withTexCoord ? texCoords[2 * vertex] : 0.0f;
        const float v = withTexCoord ? texCoords[2 * vertex + 1] : 0.0f;
        return {{position[0], position[1], position[2], normal.x, normal.y, normal.z, u, v}};
    }

    const std::vector<float>& vertices;
    const std::vector<float>& normals;
    const std::vector<float>& texCoords;
    const std::vector<Vector3>& faceNormals;
    const bool withTexCoords;
    KeyClasses<8> classes;
    std::vector<uint32_t> vertexClasses;  // per model vertex: its class, NO_CLASS or BY_CORNER
    std::vector<uint32_t> classVertices;  // per class: the new vertex of its first corner
};

}  // namespace

void ObjModel::mergeIdenticalVertices() {
    assert(3 * faceNormals.size() == indices.size() && "one face normal per triangle");
    // Progress: the two passes over the corners count for half of them each.
    const size_t corners = indices.size();
    reportProgress("merging", "corners", 0, corners);
    const bool withTexCoords = everyCornerHasTexCoord(indices, texCoords);
    VertexMerging merging(vertices, normals, texCoords, faceNormals, withTexCoords);
    const size_t vertexCount = merging.numberVertices(indices);
    reportProgress("merging", "corners", corners / 2, corners);
    RebuiltVertices rebuilt(vertices, texCoords, withTexCoords, vertexCount);
    merging.rebuild(indices, rebuilt);
    rebuilt.moveInto(vertices, normals, texCoords);
    discardInterleavedVertices();
    reportProgress("merging", "corners", corners, corners);
}
