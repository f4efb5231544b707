// Replacing the non-finite vertex normals that a read leaves, by the normals of the triangles
// with area that use those vertices.
#include "camview/model/finite_normals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace camview::detail {

namespace {

bool isFiniteAt(const std::vector<float>& normals, std::size_t vertex) {
    return std::isfinite(normals[3 * vertex]) && std::isfinite(normals[3 * vertex + 1]) &&
           std::isfinite(normals[3 * vertex + 2]);
}

void setNormal(std::vector<float>& normals, std::size_t vertex, const Vector3& normal) {
    normals[3 * vertex] = normal.x;
    normals[3 * vertex + 1] = normal.y;
    normals[3 * vertex + 2] = normal.z;
}

}  // namespace

void replaceNonFiniteNormals(const std::vector<unsigned int>& indices,
                             const std::vector<Vector3>& faceNormals, std::vector<float>& normals) {
    const std::size_t vertexCount = normals.size() / 3;
    std::size_t first = 0;
    while (first < vertexCount && isFiniteAt(normals, first)) {
        ++first;
    }
    // Nearly every file ends here, after one pass over the normals.
    if (first == vertexCount) {
        return;
    }
    std::vector<uint8_t> waiting(vertexCount, 0);
    std::size_t waitingCount = 0;
    for (std::size_t k = first; k < vertexCount; ++k) {
        if (!isFiniteAt(normals, k)) {
            waiting[k] = 1;
            ++waitingCount;
        }
    }
    const std::size_t triangleCount = std::min(faceNormals.size(), indices.size() / 3);
    for (std::size_t t = 0; t < triangleCount && waitingCount > 0; ++t) {
        if (!hasDirection(faceNormals[t])) {
            continue;
        }
        for (std::size_t corner = 3 * t; corner < 3 * t + 3; ++corner) {
            const std::size_t k = indices[corner];
            if (k < vertexCount && waiting[k] != 0) {
                setNormal(normals, k, faceNormals[t]);
                waiting[k] = 0;
                --waitingCount;
            }
        }
    }
    for (std::size_t k = first; k < vertexCount && waitingCount > 0; ++k) {
        if (waiting[k] != 0) {
            setNormal(normals, k, fallbackNormal());
            --waitingCount;
        }
    }
}

}  // namespace camview::detail
