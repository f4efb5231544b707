// What the reader makes of the ordinary things that files written elsewhere do: faces with and
// without texture coordinates or normals side by side, materials selected between faces and
// carried across groups, and libraries named together or in folders. Each fixture is the
// smallest file that shows one of them, read as the format says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"
#include "real_file_fixtures.h"

namespace {

const RealFileFixture& fixture(const std::string& name) {
    for (const RealFileFixture& candidate : realFileFixtures()) {
        if (name == candidate.name) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no fixture " << name;
    return realFileFixtures().front();
}

ObjModel readFixture(const std::string& name, const TempFolder& folder) {
    ObjModel model;
    EXPECT_TRUE(model.read(fixture(name).writeInto(folder).c_str())) << model.getErrorMessage();
    return model;
}

// Each corner's texture coordinate as the file writes it (u, v), in corner order.
std::vector<float> cornerTexCoords(const ObjModel& model) {
    std::vector<float> result;
    for (unsigned int k : indexList(model)) {
        result.insert(result.end(),
                      {model.getTexCoords()[2 * k], 1.0f - model.getTexCoords()[2 * k + 1]});
    }
    return result;
}

std::vector<float> cornerNormals(const ObjModel& model) {
    std::vector<float> result;
    for (unsigned int k : indexList(model)) {
        result.insert(result.end(), model.getNormals() + 3 * k, model.getNormals() + 3 * k + 3);
    }
    return result;
}

TEST(ObjReaderRealFiles, EveryVertexKeepsItsOwnTextureCoordinateAndNormal) {
    struct Row {
        const char* fixture;
        std::vector<float> texCoords;  // per corner, as the file writes them; empty for none
        std::vector<float> normals;    // per corner
    };
    const std::vector<Row> rows = {
        // f 1 2 3 has no texture coordinates: its corners take the file's (0, 0); f 2/1 4/2 3/3
        // keeps .25, .5 and .75 on its own corners.
        {"texcoords_on_some_faces",
         {0, 0, 0, 0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f},
         {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        // f 1//1 2 3: vertex 1 keeps its normal, 2 and 3 take the triangle's, and the second
        // face's vertices keep vn 2.
        {"corner_forms_mixed_in_a_face",
         {},
         {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, -1, 0, 0, -1}},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const ObjModel model = readFixture(row.fixture, folder);
        EXPECT_EQ(model.getNormalCount(), model.getVertexCount()) << row.fixture;
        EXPECT_EQ(model.getTexCoordCount(), row.texCoords.empty() ? 0 : model.getVertexCount())
            << row.fixture;
        if (!row.texCoords.empty()) {
            EXPECT_EQ(cornerTexCoords(model), row.texCoords) << row.fixture;
        }
        EXPECT_EQ(cornerNormals(model), row.normals) << row.fixture;
        // Smoothing and merging keep every corner's texture coordinate.
        for (bool smooth : {true, false}) {
            ObjModel changed = model;
            if (smooth) {
                changed.smoothNormals(30.0f);
            } else {
                changed.mergeIdenticalVertices();
            }
            if (!row.texCoords.empty()) {
                EXPECT_EQ(cornerTexCoords(changed), row.texCoords) << row.fixture << smooth;
            }
            EXPECT_EQ(changed.getTexCoordCount(),
                      row.texCoords.empty() ? 0 : changed.getVertexCount())
                << row.fixture << smooth;
        }
    }
}

TEST(ObjReaderRealFiles, EachFaceHasTheMaterialSelectedBeforeIt) {
    struct Row {
        const char* fixture;
        std::vector<std::string> groups;  // name:material:index count
    };
    const std::vector<Row> rows = {
        // The group whose material changes after its first face goes on under its own name.
        {"material_after_a_face", {"ObjModel_default_group::3", "ObjModel_default_group:red:3"}},
        // A name no library holds selects the default material.
        {"unknown_material", {"ObjModel_default_group:red:3", "ObjModel_default_group::3"}},
        // The material holds across groups until the next usemtl.
        {"material_into_new_groups", {"a:blue:3", "b:blue:3"}},
        // Tabs separate fields and indent lines as spaces do.
        {"tabs_between_fields", {"ObjModel_default_group:red:6"}},
        {"two_libraries", {"ObjModel_default_group:red:3", "ObjModel_default_group:green:3"}},
        {"library_in_a_folder", {"ObjModel_default_group:red:6"}},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const ObjModel model = readFixture(row.fixture, folder);
        std::vector<std::string> groups;
        for (const ObjGroup& group : model.getGroups()) {
            groups.push_back(group.name + ":" + group.materialName + ":" +
                             std::to_string(group.indexCount));
        }
        EXPECT_EQ(groups, row.groups) << row.fixture;
        EXPECT_EQ(model.getErrorMessage(), "No Error.") << row.fixture;
    }
}

TEST(ObjReaderRealFiles, LibraryInAFolderIsPreferredToOneOfItsNameBesideTheFile) {
    TempFolder folder;
    folder.write("box.mtl", "newmtl red\nKd 0 1 0\n");
    const ObjModel model = readFixture("library_in_a_folder", folder);
    ASSERT_EQ(model.getMaterials().size(), 2u);
    EXPECT_EQ(model.getMaterials()[0].diffuse[0], 1.0f) << "materials/box.mtl, not box.mtl";
}

}  // namespace
