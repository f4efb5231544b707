// Normals of triangles without area after a read: the NaN face normal of a triangle whose corners
// lie on one line reaches no vertex, so no triangle with an area draws or saves a NaN normal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"
#include "writer_test_support.h"

namespace {

TEST(FiniteNormals, VerticesTakeTheNormalOfTheirFirstTriangleWithAnArea) {
    struct Row {
        const char* name;
        const char* obj;
        int flatTriangle;  // the triangle without area, whose face normal stays NaN; -1 if none
        // For every model vertex, the triangle whose face normal it takes; -1 for +z.
        std::vector<int> normalFrom;
    };
    const std::vector<Row> rows = {
        // Triangle 0 lies on the x axis and makes vertices 0, 1 and 2; triangle 1 gives 0 and 1
        // its normal (0, 0, -1), and vertex 2, used by no triangle with area, takes +z.
        {"flat triangle first",
         "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 2 1 4\n",
         0,
         {1, 1, -1, 1}},
        {"corners at one point", "v 1 1 1\nv 0 0 0\nv 0 1 0\nf 1 1 1\nf 2 3 1\n", 0, {1, 1, 1}},
        {"flat triangle after",
         "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 2 1 4\nf 1 2 3\n",
         1,
         {0, 0, 0, -1}},
        {"zero-length normal line",
         "v 0 0 0\nv 0 1 0\nv 0 0 1\nvn 0 0 0\nf 1//1 2//1 3//1\n",
         -1,
         {0, 0, 0}},
        {"mixed corner forms",
         "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nvt 0 0\nf 1 2 3\nf 2 1/1 4\n",
         0,
         {-1, 1, -1, 1, 1}},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        ObjModel model;
        ASSERT_TRUE(model.read(folder.write("m.obj", row.obj).c_str())) << row.name;
        const std::vector<Vector3>& faces = model.getFaceNormals();
        std::vector<float> expected;
        for (int t : row.normalFrom) {
            const Vector3 n = t < 0 ? Vector3(0, 0, 1) : faces[static_cast<size_t>(t)];
            expected.insert(expected.end(), {n.x, n.y, n.z});
        }
        EXPECT_EQ(normalList(model), expected) << row.name;
        if (row.flatTriangle >= 0) {
            EXPECT_TRUE(std::isnan(faces[static_cast<size_t>(row.flatTriangle)].x))
                << row.name << ": the flat triangle itself has no normal";
        }

        const std::string saved = folder.path("saved.obj");
        ASSERT_TRUE(model.save(saved.c_str())) << row.name;
        EXPECT_EQ(readFile(saved).find("nan"), std::string::npos) << row.name;
    }
}

}  // namespace
