// A model saved by camview and read back by tinyobjloader has the same triangles, positions,
// texture coordinates, normals and materials: on Assimp's OBJ test files and on the fixtures of
// files written elsewhere. Each copy is saved into a subfolder, so that its library line must name
// the library relative to the OBJ file for tinyobjloader to find it.
#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"
#include "real_file_fixtures.h"

#ifndef ASSIMP_MODELS_DIR
#error "ASSIMP_MODELS_DIR must name the models folder of the assimp-testmodels package"
#endif

namespace {

// What tinyobjloader reads from a file: every face's corners and material, in file order.
struct TinyobjModel {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::index_t> corners;
    std::vector<int> faceMaterials;  // -1 for a face without a material
    std::vector<tinyobj::material_t> materials;
};

bool readWithTinyobj(const std::string& path, TinyobjModel& model, std::string& message) {
    std::vector<tinyobj::shape_t> shapes;
    std::string warning;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!tinyobj::LoadObj(&model.attrib, &shapes, &model.materials, &warning, &message,
                          path.c_str(), folder.c_str(), false)) {
        return false;
    }
    for (const tinyobj::shape_t& shape : shapes) {
        if (std::any_of(shape.mesh.num_face_vertices.begin(), shape.mesh.num_face_vertices.end(),
                        [](unsigned char count) { return count != 3; })) {
            message = "a face that is not a triangle in " + shape.name;
            return false;
        }
        model.corners.insert(model.corners.end(), shape.mesh.indices.begin(),
                             shape.mesh.indices.end());
        model.faceMaterials.insert(model.faceMaterials.end(), shape.mesh.material_ids.begin(),
                                   shape.mesh.material_ids.end());
    }
    return true;
}

// The save writes six significant digits.
void expectSavedValue(float stored, float read, const std::string& what) {
    EXPECT_NEAR(stored, read, 1e-5f * std::max(1.0f, std::fabs(stored))) << what;
}

void expectSavedValues(const float* stored, const std::vector<tinyobj::real_t>& values, int index,
                       int count, const std::string& what) {
    ASSERT_GE(index, 0) << what << " is missing";
    for (int i = 0; i < count; ++i) {
        expectSavedValue(stored[i],
                         values[static_cast<size_t>(count) * static_cast<size_t>(index) +
                                static_cast<size_t>(i)],
                         what);
    }
}

void expectSameMaterial(const ObjMaterial& stored, const tinyobj::material_t& read,
                        const std::string& what) {
    EXPECT_EQ(stored.name, read.name) << what;
    EXPECT_EQ(stored.textureName, read.diffuse_texname) << what;
    for (int i = 0; i < 3; ++i) {
        expectSavedValue(stored.ambient[i], read.ambient[i], what + " ambient");
        expectSavedValue(stored.diffuse[i], read.diffuse[i], what + " diffuse");
        expectSavedValue(stored.specular[i], read.specular[i], what + " specular");
    }
    expectSavedValue(stored.diffuse[3], read.dissolve, what + " opacity");
    expectSavedValue(stored.shininess, read.shininess, what + " shininess");
}

// Saves the model as sub/copy.obj in the folder and compares what tinyobjloader reads from it
// with the model, corner by corner and triangle by triangle.
void expectTinyobjReadsTheSameModel(ObjModel& model, const TempFolder& folder) {
    const std::string path = folder.path("sub/copy.obj");
    std::filesystem::create_directories(folder.path("sub"));
    ASSERT_TRUE(model.save(path.c_str())) << model.getErrorMessage();
    TinyobjModel read;
    std::string message;
    ASSERT_TRUE(readWithTinyobj(path, read, message)) << message;

    const std::vector<unsigned int> indices = indexList(model);
    ASSERT_EQ(read.corners.size(), indices.size());
    for (size_t c = 0; c < indices.size(); ++c) {
        const int k = static_cast<int>(indices[c]);
        const tinyobj::index_t& corner = read.corners[c];
        const std::string what = "corner " + std::to_string(c);
        expectSavedValues(model.getVertices() + 3 * k, read.attrib.vertices, corner.vertex_index, 3,
                          what + " position");
        if (k < model.getNormalCount()) {
            expectSavedValues(model.getNormals() + 3 * k, read.attrib.normals, corner.normal_index,
                              3, what + " normal");
        } else {
            EXPECT_EQ(corner.normal_index, -1) << what;
        }
        if (k < model.getTexCoordCount()) {
            ASSERT_GE(corner.texcoord_index, 0) << what << " texture coordinate is missing";
            const size_t t = 2 * static_cast<size_t>(corner.texcoord_index);
            // The model keeps 1 - v of the file.
            expectSavedValue(model.getTexCoords()[2 * k], read.attrib.texcoords[t], what + " u");
            expectSavedValue(model.getTexCoords()[2 * k + 1], 1.0f - read.attrib.texcoords[t + 1],
                             what + " v");
        } else {
            EXPECT_EQ(corner.texcoord_index, -1) << what;
        }
    }
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ObjGroup& group = model.getGroups()[static_cast<size_t>(g)];
        for (int t = group.indexOffset / 3; t < (group.indexOffset + group.indexCount) / 3; ++t) {
            const int material = read.faceMaterials[static_cast<size_t>(t)];
            const std::string what = "triangle " + std::to_string(t) + " of group " + group.name;
            if (group.materialName.empty()) {
                EXPECT_EQ(material, -1) << what << " has no material";
                continue;
            }
            ASSERT_GE(material, 0) << what << " has lost " << group.materialName;
            expectSameMaterial(model.getMaterial(g), read.materials[static_cast<size_t>(material)],
                               what);
        }
    }
}

TEST(TinyobjRoundTrip, AssimpsObjFilesSavedAndReadBackAreTheSame) {
    const std::filesystem::path models = ASSIMP_MODELS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(models))
        << models << " is missing: install the assimp-testmodels package";
    int saved = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(models)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".obj") {
            continue;
        }
        ObjModel model;
        if (!model.read(entry.path().string().c_str())) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TempFolder folder;
        expectTinyobjReadsTheSameModel(model, folder);
        ++saved;
    }
    EXPECT_GE(saved, 20) << "the package's files that camview reads";
}

TEST(TinyobjRoundTrip, FilesWrittenElsewhereSavedAndReadBackAreTheSame) {
    for (const RealFileFixture& fixture : realFileFixtures()) {
        SCOPED_TRACE(fixture.name);
        TempFolder folder;
        ObjModel model;
        ASSERT_TRUE(model.read(fixture.writeInto(folder).c_str())) << model.getErrorMessage();
        expectTinyobjReadsTheSameModel(model, folder);
        for (bool smooth : {true, false}) {
            if (smooth) {
                model.smoothNormals(30.0f);
            } else {
                model.mergeIdenticalVertices();
            }
            expectTinyobjReadsTheSameModel(model, folder);
        }
    }
}

}  // namespace
