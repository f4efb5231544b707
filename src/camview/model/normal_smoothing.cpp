// Normal smoothing: the corners at one position share one vertex, with the normalised sum of
// their face normals, when their faces meet the first corner's face at less than the crease
// angle; the other corners keep a vertex of their own with their face's normal.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "camview/math/constants.h"
#include "camview/model/corner_classes.h"
#include "camview/model/obj_model.h"

using namespace camview::detail;

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// Length and reciprocal in double, components rounded back to float. A zero sum becomes NaN,
// like every normalisation of a zero vector in this model.
Vector3 normalizedExtended(const Vector3& v) {
    const double inverseLength = 1.0 / std::sqrt(extendedDot(v, v));
    return {static_cast<float>(v.x * inverseLength), static_cast<float>(v.y * inverseLength),
            static_cast<float>(v.z * inverseLength)};
}

// The corners at one position. The first of them, in corner order, is the representative:
// each other corner is compared with it alone, so the result does not depend on which corners
// happened to merge before.
struct Position {
    uint32_t representative = NONE;
    Vector3 normal;  // the sum of the merged corners' face normals, then that sum normalised
    uint32_t vertex = NONE;  // the rebuilt vertex of the representative
};

// What a corner becomes in the rebuilt mesh.
enum class Role {
    ALONE,           // its position has a NaN and meets no other: its face normal, renormalised
    REPRESENTATIVE,  // first at its position: the position's smoothed normal
    MERGED,          // shares the representative's vertex
    SEPARATE,        // its face turns too far from the representative's: its face normal
};

class NormalSmoothing {
  public:
    NormalSmoothing(const std::vector<float>& vertices,
                    const std::vector<Vector3>& modelFaceNormals, float angleDegrees)
        : faceNormals(modelFaceNormals), cosLimit(std::cos(angleDegrees * CREASE_DEG_TO_RAD)) {
        classifyPositions(vertices);
    }

    // Finds each position's representative and sums the normals of the corners merged into
    // it, in corner order; returns the number of vertices the rebuilt mesh will have.
    size_t sumMergedNormals(const std::vector<unsigned int>& indices) {
        size_t mergedCount = 0;
        for (size_t corner = 0; corner < indices.size(); ++corner) {
            const uint32_t position = vertexPositions[indices[corner]];
            if (position == KeyClasses<3>::NO_CLASS) {
                continue;
            }
            Position& shared = positions[position];
            if (shared.representative == NONE) {
                shared.representative = static_cast<uint32_t>(corner);
                shared.normal = faceNormalOf(corner);
            } else if (mergesWith(corner, shared)) {
                shared.normal += faceNormalOf(corner);
                ++mergedCount;
            }
        }
        for (Position& shared : positions) {
            if (shared.representative != NONE) {
                shared.normal = normalizedExtended(shared.normal);
            }
        }
        return indices.size() - mergedCount;
    }

    // Appends the vertex of each corner that needs one to `rebuilt`, in corner order, and
    // replaces each corner's old vertex number in `indices` by its new one.
    void rebuild(std::vector<unsigned int>& indices, RebuiltVertices& rebuilt) {
        for (size_t corner = 0; corner < indices.size(); ++corner) {
            const unsigned int oldVertex = indices[corner];
            const uint32_t position = vertexPositions[oldVertex];
            Position* shared = position == KeyClasses<3>::NO_CLASS ? nullptr : &positions[position];
            switch (roleOf(corner, shared)) {
                case Role::ALONE:
                    indices[corner] =
                        rebuilt.append(oldVertex, normalizedExtended(faceNormalOf(corner)));
                    break;
                case Role::REPRESENTATIVE:
                    shared->vertex = rebuilt.append(oldVertex, shared->normal);
                    indices[corner] = shared->vertex;
                    break;
                case Role::MERGED:
                    assert(shared->vertex != NONE && "the representative comes first");
                    indices[corner] = shared->vertex;
                    break;
                case Role::SEPARATE:
                    indices[corner] = rebuilt.append(oldVertex, faceNormalOf(corner));
                    break;
            }
        }
    }

  private:
    // Numbers the distinct vertex positions, so that corners meet by number instead of by
    // three coordinates.
    void classifyPositions(const std::vector<float>& vertices) {
        const size_t vertexCount = vertices.size() / 3;
        KeyClasses<3> classes(vertexCount);
        vertexPositions.resize(vertexCount);
        for (size_t k = 0; k < vertexCount; ++k) {
            vertexPositions[k] =
                classes.classOf({{vertices[3 * k], vertices[3 * k + 1], vertices[3 * k + 2]}});
        }
        positions.resize(classes.size());
    }

    const Vector3& faceNormalOf(size_t corner) const { return faceNormals[corner / 3]; }

    bool mergesWith(size_t corner, const Position& shared) const {
        return extendedDot(faceNormalOf(shared.representative), faceNormalOf(corner)) > cosLimit;
    }

    Role roleOf(size_t corner, const Position* shared) const {
        if (shared == nullptr) {
            return Role::ALONE;
        }
        if (shared->representative == corner) {
            return Role::REPRESENTATIVE;
        }
        return mergesWith(corner, *shared) ? Role::MERGED : Role::SEPARATE;
    }

    const std::vector<Vector3>& faceNormals;
    const float cosLimit;
    std::vector<uint32_t> vertexPositions;  // the position of each model vertex, or NO_CLASS
    std::vector<Position> positions;
};

}  // namespace

void ObjModel::smoothNormals(float angleDegrees) {
    assert(3 * faceNormals.size() == indices.size() && "one face normal per triangle");
    // Progress: the two passes over the corners count for half of them each.
    const size_t corners = indices.size();
    reportProgress("smoothing", "corners", 0, corners);
    NormalSmoothing smoothing(vertices, faceNormals, angleDegrees);
    const size_t vertexCount = smoothing.sumMergedNormals(indices);
    reportProgress("smoothing", "corners", corners / 2, corners);
    RebuiltVertices rebuilt(vertices, texCoords, everyCornerHasTexCoord(indices, texCoords),
                            vertexCount);
    smoothing.rebuild(indices, rebuilt);
    rebuilt.moveInto(vertices, normals, texCoords);
    discardInterleavedVertices();
    reportProgress("smoothing", "corners", corners, corners);
}
