// Normal smoothing and vertex merging: both expand the mesh into one record per triangle corner,
// decide which corners share a vertex, and rebuild the vertex arrays from the corners.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "camview/model/obj_model.h"

namespace {

// Degrees to radians for the crease angle. Deliberately two steps below the float nearest to
// pi/180 (bits 0x3C8EFA33 instead of 0x3C8EFA35), which widens the cosine limit very slightly.
constexpr float CREASE_DEG_TO_RAD = 0.0174532887f;

// Floating-point less-than, except that NaN sorts after every number and all NaNs are
// equivalent, so that positions with NaN coordinates keep the order strict and weak.
bool coordinateLess(float a, float b) {
    if (std::isnan(a)) {
        return false;
    }
    if (std::isnan(b)) {
        return true;
    }
    return a < b;
}

// Calls visit with the corner numbers at each distinct position, in map order. Positions are
// equal when every coordinate compares equal, so -0 meets 0 and a position with a NaN
// coordinate meets no other: its corners each form a position of their own.
template <typename CornerMap, typename Visit>
void forEachPosition(const CornerMap& cornerMap, Visit visit) {
    std::vector<int> corners;
    auto entry = cornerMap.begin();
    while (entry != cornerMap.end()) {
        const Vector3& position = entry->first;
        corners.assign(1, entry->second);
        for (++entry; entry != cornerMap.end() && entry->first == position; ++entry) {
            corners.push_back(entry->second);
        }
        visit(corners);
    }
}

double extendedDot(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

// Length and reciprocal in double, components rounded back to float. A zero sum becomes NaN,
// like every normalisation of a zero vector in this model.
Vector3 normalizedExtended(const Vector3& v) {
    const double inverseLength = 1.0 / std::sqrt(extendedDot(v, v));
    return {static_cast<float>(v.x * inverseLength), static_cast<float>(v.y * inverseLength),
            static_cast<float>(v.z * inverseLength)};
}

// The normal of the corner's triangle: the reader keeps one face normal per three indices.
Vector3 triangleNormal(const std::vector<Vector3>& faceNormals, size_t corner) {
    return faceNormals[corner / 3];
}

bool hasNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

bool hasNaN(const Vector2& v) { return std::isnan(v.x) || std::isnan(v.y); }

// What two corners at one position must share exactly to become one vertex: the normal and,
// when they take part, the texture coordinate. Compared as floats, so -0 equals 0.
using CornerAttributes = std::array<float, 5>;

CornerAttributes cornerAttributes(const Vector3& normal, const Vector2& texCoord) {
    return {normal.x, normal.y, normal.z, texCoord.x, texCoord.y};
}

template <typename VertexRemap>
void mapEveryCornerToItself(VertexRemap& vertexRemap, size_t cornerCount) {
    vertexRemap.clear();
    for (size_t corner = 0; corner < cornerCount; ++corner) {
        vertexRemap.emplace_hint(vertexRemap.end(), static_cast<unsigned int>(corner),
                                 static_cast<int>(corner));
    }
}

// Empties the corner arrays and gives up their storage, and empties both maps.
template <typename CornerMap, typename VertexRemap>
void releaseWorkingSet(std::vector<Vector3>& cornerVertices, std::vector<Vector3>& cornerNormals,
                       std::vector<Vector2>& cornerTexCoords, CornerMap& cornerMap,
                       VertexRemap& vertexRemap) {
    std::vector<Vector3>().swap(cornerVertices);
    std::vector<Vector3>().swap(cornerNormals);
    std::vector<Vector2>().swap(cornerTexCoords);
    cornerMap.clear();
    vertexRemap.clear();
}

}  // namespace

bool ObjModel::CornerPositionLess::operator()(const Vector3& a, const Vector3& b) const {
    if (coordinateLess(a.x, b.x)) {
        return true;
    }
    if (coordinateLess(b.x, a.x)) {
        return false;
    }
    if (coordinateLess(a.y, b.y)) {
        return true;
    }
    if (coordinateLess(b.y, a.y)) {
        return false;
    }
    return coordinateLess(a.z, b.z);
}

void ObjModel::smoothNormals(float angleDegrees) {
    releaseWorkingSet(cornerVertices, cornerNormals, cornerTexCoords, cornerMap, vertexRemap);
    expandCorners();
    for (size_t corner = 0; corner < cornerNormals.size(); ++corner) {
        cornerNormals[corner] = triangleNormal(faceNormals, corner);
    }
    smoothCornerNormals(angleDegrees);
    rebuildFromCorners();
    releaseWorkingSet(cornerVertices, cornerNormals, cornerTexCoords, cornerMap, vertexRemap);
    discardInterleavedVertices();
}

void ObjModel::mergeIdenticalVertices() {
    releaseWorkingSet(cornerVertices, cornerNormals, cornerTexCoords, cornerMap, vertexRemap);
    expandCorners();
    mergeIdenticalCorners();
    rebuildFromCorners();
    releaseWorkingSet(cornerVertices, cornerNormals, cornerTexCoords, cornerMap, vertexRemap);
    discardInterleavedVertices();
}

void ObjModel::expandCorners() {
    const size_t cornerCount = indices.size();
    cornerVertices.reserve(cornerCount);
    cornerNormals.reserve(cornerCount);
    if (!texCoords.empty()) {
        cornerTexCoords.reserve(cornerCount);
    }
    for (size_t corner = 0; corner < cornerCount; ++corner) {
        const size_t k = indices[corner];
        const Vector3 position(vertices[3 * k], vertices[3 * k + 1], vertices[3 * k + 2]);
        cornerVertices.push_back(position);
        cornerMap.emplace(position, static_cast<int>(corner));
        // A vertex without a normal of its own, which a file mixing corner forms can leave,
        // takes the normal of its triangle, as the reader gives to corners without one.
        if (3 * k + 2 < normals.size()) {
            cornerNormals.emplace_back(normals[3 * k], normals[3 * k + 1], normals[3 * k + 2]);
        } else {
            cornerNormals.push_back(triangleNormal(faceNormals, corner));
        }
        if (2 * k + 1 < texCoords.size()) {
            cornerTexCoords.emplace_back(texCoords[2 * k], texCoords[2 * k + 1]);
        }
    }
    // Texture coordinates are kept only when every corner has one; otherwise they were out of
    // step with the vertices and are dropped.
    if (cornerTexCoords.size() != cornerCount) {
        cornerTexCoords.clear();
    }
}

void ObjModel::smoothCornerNormals(float angleDegrees) {
    const float cosLimit = std::cos(angleDegrees * CREASE_DEG_TO_RAD);
    mapEveryCornerToItself(vertexRemap, cornerVertices.size());
    auto faceNormalOf = [&](int corner) {
        return triangleNormal(faceNormals, static_cast<size_t>(corner));
    };
    forEachPosition(cornerMap, [&](const std::vector<int>& corners) {
        // Each corner is compared with the first corner at the position only, never with the
        // others, so the result does not depend on which corners happened to merge before.
        const int representative = corners.front();
        const Vector3 representativeNormal = faceNormalOf(representative);
        Vector3 sum = representativeNormal;
        for (size_t i = 1; i < corners.size(); ++i) {
            const Vector3 normal = faceNormalOf(corners[i]);
            if (extendedDot(representativeNormal, normal) > cosLimit) {
                vertexRemap[static_cast<unsigned int>(corners[i])] = representative;
                sum += normal;
            }
        }
        cornerNormals[static_cast<size_t>(representative)] = normalizedExtended(sum);
    });
}

void ObjModel::mergeIdenticalCorners() {
    mapEveryCornerToItself(vertexRemap, cornerVertices.size());
    const bool withTexCoords = cornerTexCoords.size() == cornerVertices.size();
    const Vector2 noTexCoord(0.0f, 0.0f);
    // The corners at one position sorted by their attributes, then by corner number: each run
    // of equal attributes maps to its first, lowest-numbered corner. This gives what comparing
    // every pair in corner order gives, without the quadratic cost at a crowded position.
    std::vector<std::pair<CornerAttributes, int>> candidates;
    forEachPosition(cornerMap, [&](const std::vector<int>& corners) {
        candidates.clear();
        for (int corner : corners) {
            const size_t c = static_cast<size_t>(corner);
            const Vector2& texCoord = withTexCoords ? cornerTexCoords[c] : noTexCoord;
            // NaN equals nothing, so such a corner keeps a vertex of its own.
            if (hasNaN(cornerNormals[c]) || hasNaN(texCoord)) {
                continue;
            }
            candidates.emplace_back(cornerAttributes(cornerNormals[c], texCoord), corner);
        }
        std::sort(candidates.begin(), candidates.end());
        for (size_t i = 1; i < candidates.size(); ++i) {
            if (candidates[i].first == candidates[i - 1].first) {
                vertexRemap[static_cast<unsigned int>(candidates[i].second)] =
                    vertexRemap[static_cast<unsigned int>(candidates[i - 1].second)];
            }
        }
    });
}

void ObjModel::rebuildFromCorners() {
    const bool withTexCoords = cornerTexCoords.size() == cornerVertices.size();
    const size_t cornerCount = cornerVertices.size();
    vertices.clear();
    normals.clear();
    texCoords.clear();
    indices.clear();
    indices.reserve(cornerCount);

    // New vertices are numbered in the order of their representative corners, which always
    // come before the corners they stand for.
    std::vector<unsigned int> vertexOfCorner(cornerCount);
    auto remap = vertexRemap.begin();
    for (size_t corner = 0; corner < cornerCount; ++corner, ++remap) {
        const size_t representative = static_cast<size_t>(remap->second);
        if (representative == corner) {
            const Vector3& position = cornerVertices[corner];
            const Vector3& normal = cornerNormals[corner];
            vertices.insert(vertices.end(), {position.x, position.y, position.z});
            normals.insert(normals.end(), {normal.x, normal.y, normal.z});
            if (withTexCoords) {
                texCoords.insert(texCoords.end(),
                                 {cornerTexCoords[corner].x, cornerTexCoords[corner].y});
            }
            vertexOfCorner[corner] = static_cast<unsigned int>(vertices.size() / 3 - 1);
        } else {
            vertexOfCorner[corner] = vertexOfCorner[representative];
        }
        indices.push_back(vertexOfCorner[corner]);
    }
}
