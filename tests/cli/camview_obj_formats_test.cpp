// camview-obj on PLY and STL files: the format follows the extension or --format, PLY reads
// like OBJ, and an extension it does not handle is refused before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

// A unit square of two triangles with normals and texture coordinates.
const char* const SQUARE_OBJ =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";

std::vector<float> positionsOf(const std::string& path, bool ply) {
    ObjModel model;
    EXPECT_TRUE(ply ? model.readPly(path.c_str()) : model.read(path.c_str())) << path;
    return {model.getVertices(), model.getVertices() + 3 * model.getVertexCount()};
}

TEST(CamviewObjFormats, ConvertWritesTheFormatOfTheExtensionOrOfFormat) {
    TempFolder folder;
    const std::string square = folder.write("square.obj", SQUARE_OBJ);
    const std::vector<float> positions = positionsOf(square, false);

    const std::string ply = folder.path("square.ply");
    ASSERT_EQ(runTool({"convert", square, ply}).status, 0);
    EXPECT_EQ(readWholeFile(ply).rfind("ply\nformat binary_little_endian 1.0\n", 0), 0u);
    EXPECT_EQ(positionsOf(ply, true), positions);
    EXPECT_FALSE(std::filesystem::exists(folder.path("square.mtl")));

    const ToolRun info = runTool({"info", ply});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("Triangle Count: 2\n"), std::string::npos) << info.out;

    const std::string back = folder.path("back.obj");
    ASSERT_EQ(runTool({"convert", ply, back}).status, 0);
    EXPECT_EQ(positionsOf(back, false), positions);

    const std::string stl = folder.path("square.STL");
    ASSERT_EQ(runTool({"convert", square, stl}).status, 0);
    EXPECT_EQ(std::filesystem::file_size(stl), 84u + 2 * 50u);

    // What a PLY file holds and the model cannot keep is named.
    const std::string coloured = folder.write(
        "coloured.ply",
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
        "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n");
    const ToolRun colours = runTool({"convert", coloured, folder.path("coloured.obj")});
    EXPECT_EQ(colours.status, 0);
    EXPECT_EQ(colours.err, "camview-obj: warning: " + coloured +
                               " has vertex colours, which the model does not keep.\n");

    const std::string named = folder.path("square.data");
    ASSERT_EQ(runTool({"convert", "--format", "ply", square, named}).status, 0);
    EXPECT_EQ(readWholeFile(named).rfind("ply\n", 0), 0u);
}

TEST(CamviewObjFormats, AnExtensionItDoesNotHandleIsRefusedWithStatusTwo) {
    TempFolder folder;
    const std::string square = folder.write("square.obj", SQUARE_OBJ);
    const std::string stl = folder.write("square.stl", "solid square\nendsolid square\n");
    const std::string off = folder.write("square.off", "OFF\n");
    const std::string out = folder.path("out.xyz");
    const std::string readRefusal = ": camview-obj reads OBJ and PLY files (.obj, .ply)";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        {"STL input",
         {"info", stl},
         "camview-obj: cannot read " + stl + readRefusal + ", not STL\n"},
        {"unknown input", {"check", off}, "camview-obj: cannot read " + off + readRefusal + "\n"},
        {"unknown output",
         {"convert", square, out},
         "camview-obj: cannot write " + out +
             ": camview-obj writes OBJ, PLY and STL files (.obj, .ply, .stl, or --format)\n"},
        // The output is refused before the input is looked at.
        {"unknown output of a missing input",
         {"merge", folder.path("missing.obj"), out},
         "camview-obj: cannot write " + out +
             ": camview-obj writes OBJ, PLY and STL files (.obj, .ply, .stl, or --format)\n"},
    };
    for (const Case& row : cases) {
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, 2) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_EQ(run.err, row.err) << row.name;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    const ToolRun wrongFormat = runTool({"convert", "--format", "off", square, out});
    EXPECT_EQ(wrongFormat.status, 2);
    EXPECT_EQ(wrongFormat.err.rfind("camview-obj: --format: off not in {obj,ply,stl}", 0), 0u)
        << wrongFormat.err;
}

}  // namespace
