// Groups and material bindings of an OBJ file, statement by statement.
#include "camview/model/obj_statements.h"

#include <utility>
#include <vector>

#include "camview/model/obj_model.h"

namespace camview::detail {

void ObjStatements::run(std::string_view keyword, obj::SpaceFields& fields) {
    if (keyword == "g") {
        parseGroupLine(fields);
    } else if (keyword == "mtllib") {
        model.readMtl(std::string(fields.rest()));
        model.currentMaterial = -1;
    } else if (keyword == "usemtl") {
        parseUseMaterialLine(fields);
    }
}

void ObjStatements::openGroupForFace() {
    if (model.currentGroup >= 0) {
        return;
    }
    model.addGroup("ObjModel_default_group");
    if (model.currentMaterial >= 0) {
        bindCurrentMaterial();
    }
}

// A "g" line opens a group; it inherits the current material only if no group has had it since
// the last "usemtl".
void ObjStatements::parseGroupLine(obj::SpaceFields& fields) {
    model.addGroup(fields.next());
    if (model.currentMaterial >= 0 && !model.groupMaterialSet) {
        bindCurrentMaterial();
    }
}

// Binds the named material to the current group, or opens a group named after it when the
// group already has another one. An unknown name only clears the current material.
void ObjStatements::parseUseMaterialLine(obj::SpaceFields& fields) {
    const std::string name(fields.next());
    model.currentMaterial = findMaterial(name);
    model.groupMaterialSet = false;
    if (model.currentMaterial < 0 || model.currentGroup < 0) {
        return;
    }
    ObjGroup& group = model.groups[static_cast<size_t>(model.currentGroup)];
    if (group.materialName.empty()) {
        group.materialName = name;
        model.groupMaterialSet = true;
    } else if (group.materialName != name) {
        model.addGroup(name);
        model.groups[static_cast<size_t>(model.currentGroup)].materialName = name;
    }
}

// The same answer as ObjModel::getMaterialIndex, through an index of the names that grows with
// the libraries read.
int ObjStatements::findMaterial(const std::string& name) {
    for (; indexedMaterials < model.materials.size(); ++indexedMaterials) {
        firstMaterial.emplace(model.materials[indexedMaterials].name,
                              static_cast<int>(indexedMaterials));
    }
    const auto found = firstMaterial.find(name);
    return found == firstMaterial.end() ? -1 : found->second;
}

void ObjStatements::bindCurrentMaterial() {
    model.groups[static_cast<size_t>(model.currentGroup)].materialName =
        model.materials[static_cast<size_t>(model.currentMaterial)].name;
    model.groupMaterialSet = true;
}

void ObjStatements::finish() {
    std::vector<ObjGroup>& groups = model.groups;
    if (model.currentGroup >= 0) {
        ObjGroup& last = groups[static_cast<size_t>(model.currentGroup)];
        last.indexCount = static_cast<int>(model.indices.size()) - last.indexOffset;
    }
    size_t kept = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].indexCount == 0) {
            continue;
        }
        if (kept != i) {
            groups[kept] = std::move(groups[i]);
        }
        ++kept;
    }
    groups.resize(kept);
}

}  // namespace camview::detail
