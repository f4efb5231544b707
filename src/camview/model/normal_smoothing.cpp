// Normal smoothing: the corners at one position share one normal, the normalised sum of their
// face normals, when their faces meet the first corner's face at less than the crease angle; the
// other corners keep their face's normal. Corners that share a normal share a vertex too, unless
// their texture coordinates differ: a texture seam stays a seam.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "camview/math/constants.h"
#include "camview/model/corner_classes.h"
#include "camview/model/finite_normals.h"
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

// The corners at one position. The first of them, in corner order, whose triangle has an area is
// the representative: each other corner is compared with it alone, so the result does not depend
// on which corners happened to merge before.
struct Position {
    uint32_t representative = NONE;
    Vector3 normal;  // the sum of the merged corners' face normals, then that sum normalised
    // The rebuilt vertex of the first corner that takes the normal, and of every later one with
    // its texture coordinate; and the old vertex whose texture coordinate that is (while
    // counting, the representative's).
    uint32_t vertex = NONE;
    uint32_t texCoordVertex = NONE;
};

// What a corner becomes in the rebuilt mesh.
enum class Role {
    ALONE,     // its position has a NaN and meets no other: its face normal, renormalised
    SHARED,    // the representative, a corner merged with it, or a corner of a triangle without
               // area at its position: the position's smoothed normal
    SEPARATE,  // its face turns too far from the representative's: its face normal
    NO_AREA,   // its triangle has no area and no triangle with one shares its position
};

// Five floats that two shared corners must have equal to share a vertex: the position and the
// texture coordinate.
using SeamKey = FloatKey<5>;

class NormalSmoothing {
  public:
    NormalSmoothing(const std::vector<float>& modelVertices,
                    const std::vector<float>& modelTexCoords,
                    const std::vector<Vector3>& modelFaceNormals, bool keepTexCoords,
                    float angleDegrees)
        : vertices(modelVertices),
          texCoords(modelTexCoords),
          faceNormals(modelFaceNormals),
          withTexCoords(keepTexCoords),
          cosLimit(std::cos(angleDegrees * CREASE_DEG_TO_RAD)),
          everyTriangleHasArea(std::all_of(modelFaceNormals.begin(), modelFaceNormals.end(),
                                           camview::detail::hasDirection)),
          texCoordsHaveNaN(keepTexCoords && hasNaN(modelTexCoords.data(), modelTexCoords.size())),
          seams(0) {
        classifyPositions();
    }

    // Finds each position's representative and sums the normals of the corners merged into
    // it, in corner order; returns the most vertices the rebuilt mesh will have (exactly that
    // many unless triangles without area share a position with one that has an area).
    size_t sumMergedNormals(const std::vector<unsigned int>& indices) {
        size_t sharingCount = 0;
        for (size_t corner = 0; corner < indices.size(); ++corner) {
            const unsigned int oldVertex = indices[corner];
            const uint32_t position = vertexPositions[oldVertex];
            if (position == KeyClasses<3>::NO_CLASS || !hasArea(corner)) {
                continue;
            }
            Position& shared = positions[position];
            if (shared.representative == NONE) {
                shared.representative = static_cast<uint32_t>(corner);
                shared.texCoordVertex = oldVertex;
                shared.normal = faceNormalOf(corner);
            } else if (mergesWith(corner, shared)) {
                shared.normal += faceNormalOf(corner);
                sharingCount += takesKnownVertex(oldVertex, shared) ? 1 : 0;
            }
        }
        for (Position& shared : positions) {
            if (shared.representative != NONE) {
                shared.normal = smoothedNormal(shared);
            }
        }
        return indices.size() - sharingCount;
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
                    indices[corner] = rebuilt.append(
                        oldVertex, hasArea(corner) ? normalizedExtended(faceNormalOf(corner))
                                                   : fallbackNormal());
                    break;
                case Role::SHARED:
                    indices[corner] = sharedVertex(oldVertex, *shared, rebuilt);
                    break;
                case Role::SEPARATE:
                    indices[corner] = rebuilt.append(oldVertex, faceNormalOf(corner));
                    break;
                case Role::NO_AREA:
                    indices[corner] = rebuilt.append(oldVertex, fallbackNormal());
                    break;
            }
        }
    }

  private:
    // Numbers the distinct vertex positions, so that corners meet by number instead of by
    // three coordinates. The table of a large model is far larger than the caches: each
    // position is hashed and its slot fetched LOOKAHEAD positions before its lookup.
    void classifyPositions() {
        constexpr size_t LOOKAHEAD = 16;
        const size_t vertexCount = vertices.size() / 3;
        KeyClasses<3> classes(vertexCount);
        vertexPositions.resize(vertexCount);
        uint64_t hashes[LOOKAHEAD];
        const auto hashAhead = [&](size_t vertex) {
            const uint64_t hash = positionKeyOf(vertex).hash();
            hashes[vertex % LOOKAHEAD] = hash;
            classes.prefetch(hash);
        };
        for (size_t k = 0; k < std::min(LOOKAHEAD, vertexCount); ++k) {
            hashAhead(k);
        }
        for (size_t k = 0; k < vertexCount; ++k) {
            const uint64_t hash = hashes[k % LOOKAHEAD];
            if (k + LOOKAHEAD < vertexCount) {
                hashAhead(k + LOOKAHEAD);
            }
            vertexPositions[k] = classes.classOf(positionKeyOf(k), hash);
        }
        positions.resize(classes.size());
    }

    FloatKey<3> positionKeyOf(size_t vertex) const {
        const float* p = &vertices[3 * vertex];
        return {{p[0], p[1], p[2]}};
    }

    const Vector3& faceNormalOf(size_t corner) const { return faceNormals[corner / 3]; }

    bool hasArea(size_t corner) const {
        return everyTriangleHasArea || camview::detail::hasDirection(faceNormalOf(corner));
    }

    bool mergesWith(size_t corner, const Position& shared) const {
        return extendedDot(faceNormalOf(shared.representative), faceNormalOf(corner)) > cosLimit;
    }

    // Merged normals that cancel out leave the representative its own face's normal.
    Vector3 smoothedNormal(const Position& shared) const {
        const Vector3 normal = normalizedExtended(shared.normal);
        return isFinite(normal) ? normal : normalizedExtended(faceNormalOf(shared.representative));
    }

    Role roleOf(size_t corner, const Position* shared) const {
        if (shared == nullptr) {
            return Role::ALONE;
        }
        if (!hasArea(corner)) {
            return shared->representative == NONE ? Role::NO_AREA : Role::SHARED;
        }
        if (shared->representative == corner || mergesWith(corner, *shared)) {
            return Role::SHARED;
        }
        return Role::SEPARATE;
    }

    // Compared with ==, as merging compares them: -0 meets 0 and NaN meets nothing, so a vertex
    // is known to equal itself only when no texture coordinate has a NaN.
    bool sameTexCoord(unsigned int a, unsigned int b) const {
        return (a == b && !texCoordsHaveNaN) ||
               (texCoords[2 * size_t{a}] == texCoords[2 * size_t{b}] &&
                texCoords[2 * size_t{a} + 1] == texCoords[2 * size_t{b} + 1]);
    }

    SeamKey seamKeyOf(unsigned int vertex) const {
        const float* p = &vertices[3 * size_t{vertex}];
        const float* t = &texCoords[2 * size_t{vertex}];
        return {{p[0], p[1], p[2], t[0], t[1]}};
    }

    // Whether a corner merged with the representative takes a vertex that an earlier corner
    // made: the representative's, or that of an earlier corner with its texture coordinate.
    bool takesKnownVertex(unsigned int oldVertex, const Position& shared) {
        return !withTexCoords || sameTexCoord(oldVertex, shared.texCoordVertex) ||
               isKnownSeam(oldVertex);
    }

    // Whether an earlier corner at the vertex's position had its texture coordinate, other
    // than the representative's.
    __attribute__((noinline)) bool isKnownSeam(unsigned int oldVertex) {
        const size_t known = seams.size();
        const uint32_t seam = seams.classOf(seamKeyOf(oldVertex));
        return seam != KeyClasses<5>::NO_CLASS && seam < known;
    }

    // The vertex of a corner that takes the position's smoothed normal: the one of the first
    // such corner with its texture coordinate, made now if this corner is that first one.
    unsigned int sharedVertex(unsigned int oldVertex, Position& shared, RebuiltVertices& rebuilt) {
        if (shared.vertex == NONE) {
            shared.texCoordVertex = oldVertex;
            shared.vertex = rebuilt.append(oldVertex, shared.normal);
        } else if (withTexCoords && !sameTexCoord(oldVertex, shared.texCoordVertex)) {
            return seamVertex(oldVertex, shared.normal, rebuilt);
        }
        return shared.vertex;
    }

    // The vertex of a corner whose texture coordinate differs from that of the position's first
    // corner that takes the normal.
    __attribute__((noinline)) unsigned int seamVertex(unsigned int oldVertex, const Vector3& normal,
                                                      RebuiltVertices& rebuilt) {
        const uint32_t seam = seams.classOf(seamKeyOf(oldVertex));
        if (seam == KeyClasses<5>::NO_CLASS) {
            return rebuilt.append(oldVertex, normal);
        }
        if (seam >= seamVertices.size()) {
            seamVertices.resize(seams.size(), NONE);
        }
        if (seamVertices[seam] == NONE) {
            seamVertices[seam] = rebuilt.append(oldVertex, normal);
        }
        return seamVertices[seam];
    }

    const std::vector<float>& vertices;
    const std::vector<float>& texCoords;
    const std::vector<Vector3>& faceNormals;
    const bool withTexCoords;
    const float cosLimit;
    // Nearly always true; then no corner's face needs testing.
    const bool everyTriangleHasArea;
    const bool texCoordsHaveNaN;
    std::vector<uint32_t> vertexPositions;  // the position of each model vertex, or NO_CLASS
    std::vector<Position> positions;
    // The texture coordinates, other than the representative's, of the corners that share a
    // position's normal, and the vertex made for each.
    KeyClasses<5> seams;
    std::vector<uint32_t> seamVertices;
};

}  // namespace

void ObjModel::smoothNormals(float angleDegrees) {
    assert(3 * faceNormals.size() == indices.size() && "one face normal per triangle");
    // Progress: the two passes over the corners count for half of them each.
    const size_t corners = indices.size();
    reportProgress("smoothing", "corners", 0, corners);
    const bool withTexCoords = everyCornerHasTexCoord(indices, texCoords);
    NormalSmoothing smoothing(vertices, texCoords, faceNormals, withTexCoords, angleDegrees);
    const size_t vertexCount = smoothing.sumMergedNormals(indices);
    reportProgress("smoothing", "corners", corners / 2, corners);
    RebuiltVertices rebuilt(vertices, texCoords, withTexCoords, vertexCount);
    smoothing.rebuild(indices, rebuilt);
    rebuilt.moveInto(vertices, normals, texCoords);
    discardInterleavedVertices();
    reportProgress("smoothing", "corners", corners, corners);
}
