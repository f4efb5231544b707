// The statements of an OBJ file that build groups and bind materials, run in file order against
// the model being read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "camview/model/obj_lines.h"

class ObjModel;

namespace camview::detail {

class ObjStatements {
  public:
    explicit ObjStatements(ObjModel& target) : model(target) {}

    // Runs a "g", "usemtl" or "mtllib" line whose keyword has been taken from fields.
    void run(std::string_view keyword, obj::SpaceFields& fields);
    // Before the triangles of a face: opens the default group, with the current material, when
    // no group is open yet.
    void openGroupForFace();
    // Closes the last group and drops the groups that received no index.
    void finish();

  private:
    void parseGroupLine(obj::SpaceFields& fields);
    void parseUseMaterialLine(obj::SpaceFields& fields);
    // Opens a group with the selected material.
    void openGroup(std::string_view name);
    // The name of the selected material; empty when none is.
    const std::string& selectedName() const;
    int findMaterial(const std::string& name);

    ObjModel& model;
    // The material of the last "usemtl" line, in the model's list; -1 for none.
    int selected = -1;
    // The first material of each name, so that "usemtl" lines cost no search of the whole list.
    std::unordered_map<std::string, int> firstMaterial;
    std::size_t indexedMaterials = 0;
};

}  // namespace camview::detail
