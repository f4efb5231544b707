// The writer's shortest-float form: a model saved and read again keeps every position bit for
// bit and the file holds every normal's exact value, only equal values merge, and the header's
// time can be fixed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"
#include "support/random_obj_text.h"
#include "support/temp_folder.h"
#include "writer_test_support.h"

namespace {

TEST(LosslessSaveTest, ShortestFloatsKeepEveryPositionAndNormalExactly) {
    TempFolder folder;
    std::mt19937 random(20270103);
    std::string obj;
    constexpr int TRIANGLES = 300;
    for (int i = 0; i < 3 * TRIANGLES; ++i) {
        obj += randomLine("v", 3, random);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        obj += "vn " + shortest(unit(random)) + " " + shortest(unit(random)) + " " +
               shortest(unit(random)) + "\n";
    }
    obj += triangleFaces(TRIANGLES, false);
    ObjModel model;
    ASSERT_TRUE(model.readText(obj, folder.path("random.obj").c_str()));
    const std::string saved = folder.path("saved.obj");
    ObjSaveOptions options;
    options.shortestFloats = true;
    ASSERT_TRUE(model.save(saved.c_str(), options)) << model.getErrorMessage();
    ObjModel again;
    ASSERT_TRUE(again.read(saved.c_str()));
    const std::vector<float> positions = vertexList(model);
    const std::vector<float> readPositions = vertexList(again);
    ASSERT_EQ(readPositions.size(), positions.size());
    EXPECT_EQ(std::memcmp(readPositions.data(), positions.data(), positions.size() * 4), 0);
    // The reader makes each "vn" a unit vector again, which may move its last bits, so the
    // normals are checked in the file: its "vn" lines read back to the stored normals.
    std::vector<float> writtenNormals;
    const std::string text = readFile(saved);
    for (std::size_t at = text.find("\nvn "); at != std::string::npos;
         at = text.find("\nvn ", at + 1)) {
        const char* cursor = text.c_str() + at + 4;
        for (int k = 0; k < 3; ++k) {
            char* end = nullptr;
            writtenNormals.push_back(std::strtof(cursor, &end));
            cursor = end;
        }
    }
    const std::vector<float> normals = normalList(model);
    ASSERT_EQ(writtenNormals.size(), normals.size());
    EXPECT_EQ(std::memcmp(writtenNormals.data(), normals.data(), normals.size() * 4), 0);
}

// A model read with its values kept as written and saved as OBJ with the shortest floats, or as
// PLY, reads back with the same bits in every position, normal and texture coordinate.
TEST(LosslessSaveTest, ValuesKeptAsWrittenComeBackBitForBitFromObjAndPly) {
    TempFolder folder;
    std::mt19937 random(20270104);
    std::string obj;
    constexpr int TRIANGLES = 200;
    for (int i = 0; i < 3 * TRIANGLES; ++i) {
        obj +=
            randomLine("v", 3, random) + randomLine("vn", 3, random) + randomLine("vt", 2, random);
    }
    obj += triangleFaces(TRIANGLES, true);
    ObjModel model;
    model.setKeepValuesAsWritten(true);
    ASSERT_TRUE(model.readText(obj, folder.path("random.obj").c_str()));
    ASSERT_EQ(model.getVertexCount(), 3 * TRIANGLES);
    const std::string savedObj = folder.path("saved.obj");
    const std::string savedPly = folder.path("saved.ply");
    ObjSaveOptions options;
    options.shortestFloats = true;
    ASSERT_TRUE(model.save(savedObj.c_str(), options)) << model.getErrorMessage();
    ASSERT_TRUE(model.savePly(savedPly.c_str())) << model.getErrorMessage();
    for (const std::string& saved : {savedObj, savedPly}) {
        SCOPED_TRACE(saved);
        ObjModel again;
        again.setKeepValuesAsWritten(true);
        ASSERT_TRUE(saved == savedPly ? again.readPly(saved.c_str()) : again.read(saved.c_str()));
        ASSERT_EQ(again.getVertexCount(), model.getVertexCount());
        const auto vertexValues = static_cast<std::size_t>(model.getVertexCount());
        EXPECT_EQ(bitsOf(again.getVertices(), 3 * vertexValues),
                  bitsOf(model.getVertices(), 3 * vertexValues));
        EXPECT_EQ(bitsOf(again.getNormals(), 3 * vertexValues),
                  bitsOf(model.getNormals(), 3 * vertexValues));
        EXPECT_EQ(bitsOf(again.getTexCoords(), 2 * vertexValues),
                  bitsOf(model.getTexCoords(), 2 * vertexValues));
    }
}

// Values a six-digit text would merge stay apart; -0 and 0 too. The header's time is the one
// given, in UTC.
TEST(LosslessSaveTest, OnlyEqualValuesMergeAndTheTimeIsTheOneGiven) {
    TempFolder folder;
    ObjModel model;
    ASSERT_TRUE(
        model.readText("v 123456.78 0 0\nv 123456.79 0 0\nv -0 0 0\nv 0 0 0\n"
                       "f 1 2 3\nf 4 2 1\n",
                       folder.path("near.obj").c_str()));
    ObjSaveOptions options;
    options.shortestFloats = true;
    options.generatedTime = 86400;
    const std::string saved = folder.path("saved.obj");
    ASSERT_TRUE(model.save(saved.c_str(), options));
    const std::string text = readFile(saved);
    EXPECT_EQ(text.rfind("# Generated by ObjModel. -- Fri Jan  2 00:00:00 1970\n", 0), 0u) << text;
    for (const char* line :
         {"\nv 123456.78 0 0\n", "\nv 123456.79 0 0\n", "\nv -0 0 0\n", "\nv 0 0 0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    ASSERT_TRUE(model.save(saved.c_str()));
    EXPECT_EQ(readFile(saved).find("123456.78"), std::string::npos);
}

}  // namespace
