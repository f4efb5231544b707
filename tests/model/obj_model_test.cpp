// The model's queries: a fresh model, group and material look-ups and their out-of-range answers.
#include "camview/model/obj_model.h"

#include <gtest/gtest.h>

#include <string>

#include "model_test_files.h"

namespace {

// The fallback that getMaterial() gives for a fresh model, for a group number out of range and for
// a group whose material was not found.
void expectDefaultMaterial(const ObjMaterial& material, const std::string& label) {
    EXPECT_EQ(material.name, "ObjModel_default_material") << label;
    EXPECT_EQ(material.textureName, "") << label;
    // Ambient is black with an alpha of 1, while all four parts of diffuse and specular are 1.
    const float ambient[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(material.ambient[i], ambient[i]) << label << " ambient " << i;
        EXPECT_EQ(material.diffuse[i], 1.0f) << label << " diffuse " << i;
        EXPECT_EQ(material.specular[i], 1.0f) << label << " specular " << i;
    }
    EXPECT_EQ(material.shininess, 128.0f) << label;
}

TEST(ObjModel, FreshModelIsEmptyWithZeroBoxAndNoError) {
    ObjModel model;
    EXPECT_EQ(model.getGroupCount(), 0);
    EXPECT_EQ(model.getIndexCount(0), 0);
    EXPECT_EQ(model.getIndices(0), nullptr);
    EXPECT_EQ(model.getVertexCount(), 0);
    EXPECT_EQ(model.getNormalCount(), 0);
    EXPECT_EQ(model.getTexCoordCount(), 0);
    EXPECT_EQ(model.getTriangleCount(), 0);
    EXPECT_TRUE(model.getFaceNormals().empty());
    EXPECT_TRUE(model.getMaterials().empty());
    EXPECT_EQ(model.getErrorMessage(), "No Error.");
    EXPECT_EQ(model.getMaterialIndex(""), -1);
    EXPECT_EQ(model.boundingBoxToString(), "(0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)");
    // getMaterial() returns a usable material even when the model has neither groups nor
    // materials.
    expectDefaultMaterial(model.getMaterial(0), "fresh model");
}

class ObjModelGroups : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.write("m.mtl", "newmtl red\nKd 1 0 0\nnewmtl red\nKd 0 1 0\nnewmtl blue\n");
        ASSERT_TRUE(model.read(folder
                                   .write("m.obj",
                                          "mtllib m.mtl\n"
                                          "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                          "g first\nusemtl red\nf 1 2 3\nf 2 4 3\n"
                                          "g second\nusemtl missing\nf 1 2 4\n"
                                          "g third\nusemtl blue\nf 1 3 4\nf 1 2 3\n")
                                   .c_str()))
            << model.getErrorMessage();
    }

    TempFolder folder;
    ObjModel model;
};

TEST_F(ObjModelGroups, OutOfRangeGroupsGiveZeroNullAndTheDefaultMaterial) {
    ASSERT_EQ(model.getGroupCount(), 3);
    // The group count itself is the first number past the end, as groups count from 0.
    for (int group : {-1, model.getGroupCount(), 1000}) {
        const std::string label = "group " + std::to_string(group);
        EXPECT_EQ(model.getIndexCount(group), 0) << label;
        EXPECT_EQ(model.getIndices(group), nullptr) << label;
        expectDefaultMaterial(model.getMaterial(group), label);
    }
}

TEST_F(ObjModelGroups, GroupRangesFollowOneAnother) {
    EXPECT_EQ(model.getIndexCount(0), 6);
    // The groups share one index array without gaps, so each group starts where the one before it
    // ends. The counts add up to three indices for each triangle of the model.
    EXPECT_EQ(model.getIndices(1), model.getIndices(0) + model.getIndexCount(0));
    EXPECT_EQ(model.getIndices(2), model.getIndices(1) + model.getIndexCount(1));
    EXPECT_EQ(model.getIndexCount(0) + model.getIndexCount(1) + model.getIndexCount(2),
              3 * model.getTriangleCount());
}

TEST_F(ObjModelGroups, MaterialsResolveByFirstNameOrToTheDefault) {
    EXPECT_EQ(model.getMaterialIndex("red"), 0);
    // Blue is number 2 because the second red keeps its own place in the list, though no look-up
    // by name reaches it.
    EXPECT_EQ(model.getMaterialIndex("blue"), 2);
    EXPECT_EQ(model.getMaterialIndex("re"), -1);
    EXPECT_EQ(model.getMaterialIndex("red "), -1);
    // Green is 0 in the first red and 1 in the second, so this value shows which one the group
    // got.
    EXPECT_EQ(model.getMaterial(0).diffuse[1], 0.0f) << "the first material named red";
    // The second group does not inherit red from the group before it.
    expectDefaultMaterial(model.getMaterial(1), "group without a material");
    // The later usemtl in the same group replaces the unknown name.
    EXPECT_EQ(model.getGroups()[2].materialName, "blue");
    // The addresses are compared to show that the group's material is the stored one and not a
    // copy.
    EXPECT_EQ(&model.getMaterial(2), &model.getMaterials()[2]);
}

TEST(ObjModel, BoundingBoxWithoutVerticesKeepsTheExtremes) {
    TempFolder folder;
    ObjModel model;
    ASSERT_TRUE(model.read(folder.write("empty.obj", "# nothing\n").c_str()));
    // The largest finite float. With no vertex to narrow it, the box stays inverted, its minimum
    // above its maximum, unlike the zero box of a model that has read nothing.
    const float largest = 3.4028234663852886e38f;
    EXPECT_EQ(model.getBoundingBoxMin().x, largest);
    EXPECT_EQ(model.getBoundingBoxMin().z, largest);
    EXPECT_EQ(model.getBoundingBoxMax().y, -largest);
}

TEST(ObjModel, BoundingBoxSpansTheVertices) {
    TempFolder folder;
    ObjModel model;
    // Neither vertex is a corner of the box: the smallest x comes from the first and the smallest
    // y and z from the second, so each axis has to be tracked separately.
    ASSERT_TRUE(model.read(folder.write("box.obj", "v -1 0.25 3\nv 2 -0.5 0\nf 1 2 1\n").c_str()));
    EXPECT_EQ(model.getBoundingBoxMin().x, -1.0f);
    EXPECT_EQ(model.getBoundingBoxMin().y, -0.5f);
    EXPECT_EQ(model.getBoundingBoxMin().z, 0.0f);
    EXPECT_EQ(model.getBoundingBoxMax().x, 2.0f);
    EXPECT_EQ(model.getBoundingBoxMax().y, 0.25f);
    EXPECT_EQ(model.getBoundingBoxMax().z, 3.0f);
}

}  // namespace
