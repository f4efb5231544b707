// ObjModel's construction and its queries over groups, materials and the bounding box.
#include "camview/model/obj_model.h"

#include <limits>

#include "camview/model/bounding_box.h"

// Answers questions about a loaded mesh by group number or material name. A group number out of
// range yields 0, null or the default material instead of an error. Groups store material names,
// so getMaterial searches the list on each call, while the bounding box is stored until
// recomputed.
ObjModel::ObjModel() { defaultMaterial.name = "ObjModel_default_material"; }

int ObjModel::getIndexCount(int group) const {
    if (group < 0 || group >= getGroupCount()) {
        return 0;
    }
    return groups[static_cast<size_t>(group)].indexCount;
}

const unsigned int* ObjModel::getIndices(int group) const {
    if (group < 0 || group >= getGroupCount()) {
        return nullptr;
    }
    // Points into the index array all groups share; replacing or growing that array can leave the
    // pointer dangling.
    return indices.data() + groups[static_cast<size_t>(group)].indexOffset;
}

int ObjModel::getMaterialIndex(const std::string& name) const {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const ObjMaterial& ObjModel::getMaterial(int group) const {
    if (group < 0 || group >= getGroupCount()) {
        return defaultMaterial;
    }
    const std::string& name = groups[static_cast<size_t>(group)].materialName;
    if (name.empty()) {
        return defaultMaterial;
    }
    int index = getMaterialIndex(name);
    // A bound name that no loaded material carries also falls back to the default.
    return index < 0 ? defaultMaterial : materials[static_cast<size_t>(index)];
}

void ObjModel::computeBoundingBox() {
    camview::detail::BoundingBox box;
    box.addPositions(vertices.data(), 0, vertices.size() / 3);
    setBoundingBox(box);
}

void ObjModel::setBoundingBox(const camview::detail::BoundingBox& box) {
    minX = box.lowest[0];
    minY = box.lowest[1];
    minZ = box.lowest[2];
    maxX = box.highest[0];
    maxY = box.highest[1];
    maxZ = box.highest[2];
}
