// The interleaved vertex array: its three layouts, the cache and the empty model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"

namespace {

TEST(VertexArrays, LayoutFollowsTheCountsOfNormalsAndTextureCoordinates) {
    struct Row {
        const char* name;
        const char* face;
        int stride;
        std::vector<float> interleaved;
    };
    const std::vector<Row> rows = {
        {"normals and texture coordinates",
         "f 1/1/1 2/2/1 3/1/1",
         32,
         {0, 0, 0,     0, 0, 1, 0.25f, 0.5f, 1, 0, 0,     0,
          0, 1, 0.75f, 1, 0, 1, 0,     0,    0, 1, 0.25f, 0.5f}},
        {"normals only",
         "f 1//1 2//1 3//1",
         24,
         {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}},
        // Corners without a texture coordinate take the file's (0, 0), stored as (0, 1).
        {"some texture coordinates", "f 1//1 2/2/1 3//1", 32, {0, 0, 0, 0, 0, 1, 0,     1,
                                                               1, 0, 0, 0, 0, 1, 0.75f, 1,
                                                               0, 1, 0, 0, 0, 1, 0,     1}},
        // The corner of four parts takes its triangle's normal.
        {"corner of four parts",
         "f 1//1 2//1 3/1/1/1",
         24,
         {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        ObjModel model;
        ASSERT_TRUE(model.read(
            folder
                .write("m.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.5\nvt 0.75 0\n"
                                            "vn 0 0 1\n") +
                                    row.face + "\n")
                .c_str()))
            << row.name;
        const float* array = model.getInterleavedVertices();
        ASSERT_NE(array, nullptr) << row.name;
        EXPECT_EQ(model.getInterleavedStride(), row.stride) << row.name;
        const size_t floatsPerVertex = row.stride == 0 ? 3 : static_cast<size_t>(row.stride) / 4;
        const std::vector<float> interleaved(
            array, array + floatsPerVertex * static_cast<size_t>(model.getVertexCount()));
        EXPECT_EQ(interleaved, row.interleaved) << row.name;
        EXPECT_EQ(model.getInterleavedVertices(), array) << row.name << ": cached";
    }
}

TEST(VertexArrays, ModelWithoutVerticesGivesNullAndBuildsNothing) {
    ObjModel model;
    EXPECT_EQ(model.getInterleavedVertices(), nullptr);
    EXPECT_EQ(model.getInterleavedStride(), 0);
    TempFolder folder;
    // The file has a position and a normal but no face, and that gives no vertices to interleave,
    // just like a model that has read nothing.
    ASSERT_TRUE(model.read(folder.write("m.obj", "v 1 2 3\nvn 0 0 1\n").c_str()));
    EXPECT_EQ(model.getInterleavedVertices(), nullptr);
    EXPECT_EQ(model.getInterleavedStride(), 0);
}

}  // namespace
