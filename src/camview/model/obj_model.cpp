// ObjModel's construction and its queries over groups, materials and the bounding box.
#include "camview/model/obj_model.h"

#include <limits>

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
    const float largest = std::numeric_limits<float>::max();
    // Inverted limits let the first vertex set both ends: a lone x of 2 gives minX = maxX = 2.
    minX = minY = minZ = largest;
    maxX = maxY = maxZ = -largest;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const float x = vertices[i];
        const float y = vertices[i + 1];
        const float z = vertices[i + 2];
        // A NaN coordinate fails both comparisons and leaves the limits unchanged.
        if (minX > x) {
            minX = x;
        }
        if (x > maxX) {
            maxX = x;
        }
        if (minY > y) {
            minY = y;
        }
        if (y > maxY) {
            maxY = y;
        }
        if (minZ > z) {
            minZ = z;
        }
        if (z > maxZ) {
            maxZ = z;
        }
    }
}
