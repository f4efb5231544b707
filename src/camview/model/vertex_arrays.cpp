// The interleaved vertex array the renderer draws from, built on first request and cached.
#include "camview/model/obj_model.h"

const float* ObjModel::getInterleavedVertices() {
    if (vertices.size() < 3) {
        return nullptr;
    }
    if (interleavedVertices.empty()) {
        buildInterleavedVertices();
    }
    return interleavedVertices.data();
}

// Stride 32 when every vertex has a normal and a texture coordinate, 24 when every vertex has a
// normal, and otherwise 0: the positions alone, tightly packed, since normals that are out of
// step with the positions cannot be paired with them.
int ObjModel::buildInterleavedVertices() {
    interleavedStride = 0;
    const size_t vertexCount = vertices.size() / 3;
    const size_t normalCount = normals.size() / 3;
    const size_t texCoordCount = texCoords.size() / 2;
    if (vertexCount == normalCount) {
        interleavedStride = vertexCount == texCoordCount ? 32 : 24;
    }
    interleavedVertices.reserve((vertexCount + normalCount) * 3 + texCoordCount * 2);
    if (interleavedStride == 0) {
        interleavedVertices = vertices;
        return interleavedStride;
    }
    for (size_t k = 0; 3 * k < vertices.size(); ++k) {
        const float* position = vertices.data() + 3 * k;
        const float* normal = normals.data() + 3 * k;
        interleavedVertices.insert(interleavedVertices.end(), position, position + 3);
        interleavedVertices.insert(interleavedVertices.end(), normal, normal + 3);
        if (interleavedStride == 32) {
            const float* texCoord = texCoords.data() + 2 * k;
            interleavedVertices.insert(interleavedVertices.end(), texCoord, texCoord + 2);
        }
    }
    return interleavedStride;
}

void ObjModel::discardInterleavedVertices() {
    std::vector<float>().swap(interleavedVertices);
    interleavedStride = 0;
}
