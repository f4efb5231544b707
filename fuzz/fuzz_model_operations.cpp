// Fuzzes what runs on a model after a read: the summary, the interleaved array, smoothing, merging
// and saving. The first input byte picks the smoothing angle and the save options; the rest is the
// OBJ text. Each operation leaves a mesh a renderer can draw, with a fresh interleaved array, and a
// saved model of whole triangles reads back with the same groups and triangle count. No vertex
// normal is NaN or infinite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"
#include "model_checks.h"

namespace {

// No vertex has a NaN or infinite normal, not even one of a triangle without area.
void checkFiniteNormals(const ObjModel& model) {
    const float* normals = model.getNormals();
    for (int i = 0; i < 3 * model.getNormalCount(); ++i) {
        fuzz::require(std::isfinite(normals[i]));
    }
}

// Smoothing leaves the groups' ranges, the face normals and the bounding box as they were, and
// gives every vertex one normal and, when any, one texture coordinate.
void checkRebuilt(ObjModel& model, const fuzz::ModelSnapshot& before) {
    fuzz::checkMesh(model);
    checkFiniteNormals(model);
    const fuzz::ModelSnapshot after(model);
    fuzz::require(after.indices.size() == before.indices.size());
    fuzz::require(after.groups.size() == before.groups.size());
    for (size_t g = 0; g < before.groups.size(); ++g) {
        fuzz::require(after.groups[g].indexOffset == before.groups[g].indexOffset &&
                      after.groups[g].indexCount == before.groups[g].indexCount);
    }
    fuzz::require(after.faceNormals.size() == before.faceNormals.size() &&
                  fuzz::sameBits(after.faceNormals.data(), before.faceNormals.data(),
                                 before.faceNormals.size()));
    fuzz::require(fuzz::sameBits(after.box, before.box, 6));
    fuzz::require(model.getNormalCount() == model.getVertexCount());
    fuzz::require(model.getTexCoordCount() == 0 ||
                  model.getTexCoordCount() == model.getVertexCount());
    fuzz::checkInterleaved(model);
}

bool wholeTriangles(const ObjModel& model) {
    const std::vector<ObjGroup>& groups = model.getGroups();
    return std::all_of(groups.begin(), groups.end(),
                       [](const ObjGroup& group) { return group.indexCount % 3 == 0; });
}

void checkSaved(ObjModel& model, uint8_t options) {
    const bool writeTexCoords = (options & 0x40) != 0;
    Matrix4 transform;
    transform.translate(1.0f, -2.0f, 3.0f);
    const std::string path = fuzz::temporaryFolder() + "saved.obj";
    fuzz::require(
        model.save(path.c_str(), writeTexCoords, (options & 0x80) ? &transform : nullptr));

    const bool complete = model.getNormalCount() == model.getVertexCount() &&
                          (!writeTexCoords || model.getTexCoordCount() == 0 ||
                           model.getTexCoordCount() == model.getVertexCount());
    if (!complete || !wholeTriangles(model)) {
        return;
    }
    ObjModel saved;
    fuzz::require(saved.read(path.c_str()));
    fuzz::checkMesh(saved);
    fuzz::require(saved.getTriangleCount() == model.getTriangleCount());
    fuzz::require(saved.getGroupCount() == model.getGroupCount());
    for (int g = 0; g < model.getGroupCount(); ++g) {
        fuzz::require(saved.getIndexCount(g) == model.getIndexCount(g));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t options = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    ObjModel model;
    if (!model.readText(text, (fuzz::temporaryFolder() + "input.obj").c_str())) {
        return 0;
    }
    fuzz::NullBuffer discard;
    std::ostream out(&discard);
    model.printSummary(out);
    model.boundingBoxToString();
    fuzz::checkInterleaved(model);
    checkFiniteNormals(model);

    const float angle = static_cast<float>(options & 0x3f) * 3.0f;
    fuzz::ModelSnapshot read(model);
    if (options & 0x01) {
        model.smoothNormals(angle);
        checkRebuilt(model, read);
        model.mergeIdenticalVertices();
        checkRebuilt(model, read);
    } else {
        model.mergeIdenticalVertices();
        checkRebuilt(model, read);
        model.smoothNormals(angle);
        checkRebuilt(model, read);
    }
    model.printSummary(out);
    checkSaved(model, options);
    return 0;
}
