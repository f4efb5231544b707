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
        // The libraries' property lines before their first "newmtl" change the material of the
        // last "usemtl"; after them no material is being defined. The selected one stays.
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
    openGroup("ObjModel_default_group");
}

// A "g" line opens a group, with the selected material: a material holds until the next
// "usemtl", across groups.
void ObjStatements::parseGroupLine(obj::SpaceFields& fields) { openGroup(fields.next()); }

void ObjStatements::openGroup(std::string_view name) {
    model.addGroup(name);
    model.groups[static_cast<size_t>(model.currentGroup)].materialName = selectedName();
}

// Selects the named material for the faces after the line; a name that no library holds
// selects none, so that those faces take the default material. A group that already has faces
// of another material goes on as a group of the same name with the new one.
void ObjStatements::parseUseMaterialLine(obj::SpaceFields& fields) {
    const std::string name(fields.next());
    selected = findMaterial(name);
    model.currentMaterial = selected;
    if (model.currentGroup < 0) {
        return;
    }
    ObjGroup& group = model.groups[static_cast<size_t>(model.currentGroup)];
    const std::string& material = selectedName();
    if (static_cast<std::size_t>(group.indexOffset) == model.indices.size()) {
        group.materialName = material;
    } else if (group.materialName != material) {
        const std::string groupName = group.name;
        openGroup(groupName);
    }
}

const std::string& ObjStatements::selectedName() const {
    static const std::string NONE;
    return selected < 0 ? NONE : model.materials[static_cast<size_t>(selected)].name;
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
