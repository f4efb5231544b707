// The OBJ reader on large files made at test time: ten million corners, and single lines of a
// hundred megabytes in every place a line can hold one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"

namespace {

const size_t HUNDRED_MEGABYTES = 100u * 1000u * 1000u;

class ObjReaderScale : public ::testing::Test {
  protected:
    TempFolder folder;
};

void appendNumber(std::string& text, unsigned long value) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    text.append(digits, end);
}

void appendFace(std::string& text, unsigned long a, unsigned long b, unsigned long c) {
    text += "f ";
    appendNumber(text, a);
    text += ' ';
    appendNumber(text, b);
    text += ' ';
    appendNumber(text, c);
    text += '\n';
}

// A side x side grid of vertices (x, y, 0), numbered row by row from 1, with two triangles per cell
// whose corners are bare position indices: 6 (side - 1)^2 corners in all.
std::string gridText(unsigned long side) {
    std::string text;
    text.reserve(side * side * 64);
    for (unsigned long y = 0; y < side; ++y) {
        for (unsigned long x = 0; x < side; ++x) {
            text += "v ";
            appendNumber(text, x);
            text += ' ';
            appendNumber(text, y);
            text += " 0\n";
        }
    }
    for (unsigned long y = 0; y + 1 < side; ++y) {
        for (unsigned long x = 0; x + 1 < side; ++x) {
            const unsigned long a = y * side + x + 1;
            appendFace(text, a, a + 1, a + side + 1);
            appendFace(text, a, a + side + 1, a + side);
        }
    }
    return text;
}

TEST_F(ObjReaderScale, TenMillionCorners) {
    const unsigned long side = 1292;  // 6 * 1291^2 = 10 000 086 corners
    const unsigned long cells = (side - 1) * (side - 1);
    const std::string path = folder.write("grid.obj", gridText(side));

    ObjModel model;
    ASSERT_TRUE(model.read(path.c_str())) << model.getErrorMessage();

    ASSERT_EQ(model.getGroupCount(), 1);
    EXPECT_EQ(model.getGroups()[0].name, "ObjModel_default_group");
    ASSERT_EQ(model.getIndexCount(0), static_cast<int>(6 * cells));
    EXPECT_EQ(model.getTriangleCount(), static_cast<int>(2 * cells));
    EXPECT_EQ(model.getVertexCount(), static_cast<int>(side * side));
    EXPECT_EQ(model.getNormalCount(), static_cast<int>(side * side));
    EXPECT_EQ(model.getTexCoordCount(), 0);
    ASSERT_EQ(model.getFaceNormals().size(), 2 * cells);

    // Corner texts are distinct per position, so vertex k is made when position k is first used;
    // every position is reached by the cell whose lower-left corner it is, or by a neighbour.
    const unsigned int* indices = model.getIndices(0);
    const float* vertices = model.getVertices();
    for (size_t corner = 0; corner < 6 * cells; ++corner) {
        const size_t triangle = corner / 3;
        const unsigned long cell = triangle / 2;
        const unsigned long a = (cell / (side - 1)) * side + cell % (side - 1);
        const unsigned long expected[2][3] = {{a, a + 1, a + side + 1},
                                              {a, a + side + 1, a + side}};
        const unsigned long position = expected[triangle % 2][corner % 3];
        const unsigned int k = indices[corner];
        ASSERT_LT(k, side * side) << "corner " << corner;
        ASSERT_EQ(vertices[3 * k], static_cast<float>(position % side)) << "corner " << corner;
        ASSERT_EQ(vertices[3 * k + 1], static_cast<float>(position / side)) << "corner " << corner;
        ASSERT_EQ(vertices[3 * k + 2], 0.0f) << "corner " << corner;
    }
    for (const Vector3& normal : model.getFaceNormals()) {
        ASSERT_EQ(normal.x, 0.0f);
        ASSERT_EQ(normal.y, 0.0f);
        ASSERT_EQ(normal.z, 1.0f);
    }
    EXPECT_EQ(model.boundingBoxToString(), "(0.000, 0.000, 0.000) - (1291.000, 1291.000, 0.000)");
}

// A file of three vertices and a face, then the huge line, then one more face.
struct HugeLineCase {
    const char* name;
    std::function<std::string()> line;  // the huge line, without its line feed
    const char* lastFace;
    std::function<void(const ObjModel&)> check;
};

std::string repeated(char c, size_t count) { return std::string(count, c); }

// Both faces read, the second one's corners the same texts as the first one's.
void expectBothFaces(const ObjModel& model) {
    ASSERT_EQ(model.getGroupCount(), 1);
    EXPECT_EQ(model.getTriangleCount(), 2);
    EXPECT_EQ(model.getVertexCount(), 3);
}

// The last face's first corner names the huge line, the fourth "v" line, which became vertex 3.
std::function<void(const ObjModel&)> expectFourthVertex(float x, float y, float z) {
    return [=](const ObjModel& model) {
        ASSERT_EQ(model.getTriangleCount(), 2);
        ASSERT_EQ(model.getVertexCount(), 4);
        EXPECT_EQ(model.getVertices()[9], x);
        EXPECT_EQ(model.getVertices()[10], y);
        EXPECT_EQ(model.getVertices()[11], z);
    };
}

TEST_F(ObjReaderScale, HundredMegabyteLines) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<HugeLineCase> cases = {
        {"comment", [] { return "#" + repeated('x', HUNDRED_MEGABYTES); }, "f 1 2 3",
         expectBothFaces},
        {"unknown keyword", [] { return "s " + repeated('1', HUNDRED_MEGABYTES); }, "f 1 2 3",
         expectBothFaces},
        {"group name", [] { return "g " + repeated('n', HUNDRED_MEGABYTES); }, "f 1 2 3",
         [](const ObjModel& model) {
             ASSERT_EQ(model.getGroupCount(), 2);
             EXPECT_EQ(model.getGroups()[1].name.size(), HUNDRED_MEGABYTES);
             EXPECT_EQ(model.getGroups()[1].name.find_first_not_of('n'), std::string::npos);
             EXPECT_EQ(model.getIndexCount(1), 3);
             EXPECT_EQ(model.getVertexCount(), 3);
         }},
        {"spaces between vertex fields",
         [] { return "v 1" + repeated(' ', HUNDRED_MEGABYTES) + "2 3"; }, "f 4 1 2",
         expectFourthVertex(1.0f, 2.0f, 3.0f)},
        {"digits of a coordinate that is exactly 1",
         [] { return "v 0." + repeated('0', HUNDRED_MEGABYTES) + "1e100000001 7 0.5"; }, "f 4 1 2",
         expectFourthVertex(1.0f, 7.0f, 0.5f)},
        {"digits of a coordinate too large for a float",
         [] { return "v " + repeated('9', HUNDRED_MEGABYTES) + " -7 0.5"; }, "f 4 1 2",
         expectFourthVertex(infinity, -7.0f, 0.5f)},
        {"leading zeros of a face index",
         [] { return "f " + repeated('0', HUNDRED_MEGABYTES) + "3 1 2"; }, "f 1 2 3",
         [](const ObjModel& model) {
             // "000...03" is a corner text of its own, so it makes a vertex of its own.
             ASSERT_EQ(model.getTriangleCount(), 3);
             ASSERT_EQ(model.getVertexCount(), 4);
             EXPECT_EQ(model.getVertices()[9], 0.0f);
             EXPECT_EQ(model.getVertices()[10], 1.0f);
             EXPECT_EQ(model.getIndices(0)[3], 3u);
         }},
    };
    for (const HugeLineCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        text += row.line();
        text += "\n";
        text += row.lastFace;
        text += "\n";
        const std::string path = folder.write("huge.obj", text);
        text.clear();
        text.shrink_to_fit();

        ObjModel model;
        ASSERT_TRUE(model.read(path.c_str())) << model.getErrorMessage().substr(0, 200);
        row.check(model);
    }
}

}  // namespace
