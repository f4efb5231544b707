// The console summary and the bounding-box text, compared character for character.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"

namespace {

// Runs the stream overload of printSummary into a string, so a test can compare the whole text at
// once, spacing and blank lines included. It also serves as the reference for the overload that
// takes no stream.
std::string summaryOf(const ObjModel& model) {
    std::ostringstream out;
    model.printSummary(out);
    return out.str();
}

// A unit cube of six quads whose corners carry a texture coordinate and a normal each: 24
// vertices and 12 triangles.
const char* const CUBE =
    "mtllib cube.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
    "g cube\nusemtl red\n"
    "f 1/1/1 4/2/1 3/3/1 2/4/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
    "f 2/1/4 3/2/4 7/3/4 6/4/4\nf 3/1/5 4/2/5 8/3/5 7/4/5\nf 4/1/6 1/2/6 5/3/6 8/4/6\n";

// The cube has 8 positions, but each one is used by three faces with different normals, so the 6 x
// 4 corners stay distinct and give 24 vertices. Each quad becomes two triangles: 12 triangles, 36
// indices.
TEST(ModelSummary, CubeWithOneGroupAndOneMaterial) {
    TempFolder folder;
    // The material file must exist before read runs, because cube.obj names it in its mtllib line.
    folder.write("cube.mtl", "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 1 1 1\nNs 128\n");
    ObjModel model;
    ASSERT_TRUE(model.read(folder.write("cube.obj", CUBE).c_str()));
    EXPECT_EQ(summaryOf(model),
              "===== ObjModel =====\n"
              "Triangle Count: 12\n"
              "   Index Count: 36\n"
              "  Bounding Box: (0.000, 0.000, 0.000) - (1.000, 1.000, 1.000)\n"
              "   Group Count: 1\n"
              "Material Count: 1\n"
              "  Vertex Count: 24\n"
              "  Normal Count: 24\n"
              "TexCoord Count: 24\n"
              "\n"
              "[Group 0]\n"
              "    Group Name: cube\n"
              " Material Name: red\n"
              "   Index Count: 36\n"
              "  Index Offset: 0\n"
              "\n"
              "[Material 0]\n"
              "     Name: red\n"
              "  Texture: \n"
              "  Ambient: (0, 0, 0, 1)\n"
              "  Diffuse: (1, 0, 0, 1)\n"
              " Specular: (1, 1, 1, 1)\n"
              "Shininess: 128\n"
              "\n");
}

// The face before the first g line falls into a default group without a material. Its 3 indices
// put the second group at offset 3, and that group's two faces add 6, for 9 in all. The file has
// no vn lines, yet three normals are counted, one per vertex, while texture coordinates stay at 0.
TEST(ModelSummary, GroupsAndMaterialsEachGetABlock) {
    TempFolder folder;
    // Kd shows the stream's default six significant digits: 0.1234567 prints as 0.123457 and
    // 1234567 as 1.23457e+06. The second material sets nothing and no group uses it, so its block
    // shows the values a material starts with.
    folder.write("m.mtl",
                 "newmtl shiny\nmap_Kd metal.png\nKd 0.1 0.1234567 1234567\nNs 0.5\n"
                 "newmtl unused\n");
    ObjModel model;
    ASSERT_TRUE(model.read(folder
                               .write("m.obj",
                                      "mtllib m.mtl\nv -1 -0.5 0\nv 2 0.25 3\nv 0 0 0\n"
                                      "f 1 2 3\ng second\nusemtl shiny\nf 3 2 1\nf 1 3 2\n")
                               .c_str()));
    EXPECT_EQ(summaryOf(model),
              "===== ObjModel =====\n"
              "Triangle Count: 3\n"
              "   Index Count: 9\n"
              "  Bounding Box: (-1.000, -0.500, 0.000) - (2.000, 0.250, 3.000)\n"
              "   Group Count: 2\n"
              "Material Count: 2\n"
              "  Vertex Count: 3\n"
              "  Normal Count: 3\n"
              "TexCoord Count: 0\n"
              "\n"
              "[Group 0]\n"
              "    Group Name: ObjModel_default_group\n"
              " Material Name: \n"
              "   Index Count: 3\n"
              "  Index Offset: 0\n"
              "\n"
              "[Group 1]\n"
              "    Group Name: second\n"
              " Material Name: shiny\n"
              "   Index Count: 6\n"
              "  Index Offset: 3\n"
              "\n"
              "[Material 0]\n"
              "     Name: shiny\n"
              "  Texture: metal.png\n"
              "  Ambient: (0, 0, 0, 1)\n"
              "  Diffuse: (0.1, 0.123457, 1.23457e+06, 1)\n"
              " Specular: (1, 1, 1, 1)\n"
              "Shininess: 0.5\n"
              "\n"
              "[Material 1]\n"
              "     Name: unused\n"
              "  Texture: \n"
              "  Ambient: (0, 0, 0, 1)\n"
              "  Diffuse: (1, 1, 1, 1)\n"
              " Specular: (1, 1, 1, 1)\n"
              "Shininess: 128\n"
              "\n");
}

// The file is never written, so read fails, and the summary must still print zero counts and a box
// of zeros. With no blocks to follow, the text ends after one empty line.
TEST(ModelSummary, ModelWithoutGroupsOrMaterialsPrintsTheHeaderAndAnEmptyLine) {
    TempFolder folder;
    ObjModel model;
    EXPECT_FALSE(model.read(folder.path("missing.obj").c_str()));
    EXPECT_EQ(summaryOf(model),
              "===== ObjModel =====\n"
              "Triangle Count: 0\n"
              "   Index Count: 0\n"
              "  Bounding Box: (0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)\n"
              "   Group Count: 0\n"
              "Material Count: 0\n"
              "  Vertex Count: 0\n"
              "  Normal Count: 0\n"
              "TexCoord Count: 0\n"
              "\n");
}

TEST(ModelSummary, PrintSummaryWritesToStandardOutput) {
    ObjModel model;
    ::testing::internal::CaptureStdout();
    // Only this call runs under the capture, which GetCapturedStdout ends. summaryOf writes to its
    // own string stream, so it adds nothing to the captured text.
    model.printSummary();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), summaryOf(model));
}

TEST(ModelSummary, BoundingBoxHasThreeRoundedDigitsWhateverTheMagnitude) {
    struct Row {
        const char* vertices;
        const char* text;
    };
    // Rounding decides these texts: 0.0004 gives 0.000 but 0.0005 gives 0.001, since the nearest
    // float lies just above it. -0.0001 rounds to zero and keeps its sign, and 1e20 prints the
    // exact value of its nearest float, without an exponent.
    const std::vector<Row> rows = {
        {"v -1 -0.5 0\nv 2 0.25 3\n", "(-1.000, -0.500, 0.000) - (2.000, 0.250, 3.000)"},
        {"v 0.0004 0.0005 0.0006\n", "(0.000, 0.001, 0.001) - (0.000, 0.001, 0.001)"},
        {"v 123456.789 -0.0001 1e-30\n",
         "(123456.789, -0.000, 0.000) - (123456.789, -0.000, 0.000)"},
        {"v 1e20 0 0\n",
         "(100000002004087734272.000, 0.000, 0.000) - "
         "(100000002004087734272.000, 0.000, 0.000)"},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        ObjModel model;
        // The faces name the first vertex and, through the relative index -1, the last, so a row
        // of one or two vertices has each of them used. They have no area, as only the box matters
        // here.
        ASSERT_TRUE(model.read(
            folder.write("b.obj", std::string(row.vertices) + "f 1 1 1\nf -1 -1 -1\n").c_str()));
        EXPECT_EQ(model.boundingBoxToString(), row.text) << row.vertices;
    }
}

// Precision and fixed notation stay set on a stream once applied. If they leaked, 0.5 would print
// as 0.500 and 128 as 128.000.
TEST(ModelSummary, BoundingBoxTextLeavesTheStreamFormatAlone) {
    ObjModel model;
    std::ostringstream out;
    out << model.boundingBoxToString() << " " << 0.5f << " " << 128.0f;
    EXPECT_EQ(out.str(), "(0.000, 0.000, 0.000) - (0.000, 0.000, 0.000) 0.5 128");
    std::ostringstream summary;
    model.printSummary(summary);
    summary << 0.25f;
    // The last six characters are the two newlines that end a summary without groups and the four
    // of 0.25. A leaked three-digit format would write 0.250 and shift them.
    EXPECT_EQ(summary.str().substr(summary.str().size() - 6), "\n\n0.25");
}

}  // namespace
