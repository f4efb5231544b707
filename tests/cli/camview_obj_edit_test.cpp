// camview-obj smooth, merge and convert: what they write, and that a failed read or write
// leaves the output as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

// Two triangles folded by 45 degrees along their shared edge, with texture coordinates.
const char* const ROOF_OBJ =
    "mtllib roof.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\n"
    "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
    "usemtl red\n"
    "f 1/1 2/2 3/3\nf 2/2 4/4 3/3\n";
const char* const ROOF_MTL = "newmtl red\nKd 1 0 0\n";

// The same corner twice under two texts: the reader makes two vertices of it.
const char* const TWICE_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 0\nf 1 2 3\nf 4 2 3\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no particular order. Sorting makes two listings
    // comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}

class CamviewObjEdit : public ::testing::Test {
  protected:
    // roof.mtl lies beside roof.obj because the mtllib line names it without a folder. out is only
    // a path at this point: the file appears when the tool or a test writes it.
    CamviewObjEdit() {
        roof = folder.write("roof.obj", ROOF_OBJ);
        folder.write("roof.mtl", ROOF_MTL);
        out = folder.path("out.obj");
    }

    TempFolder folder;
    std::string roof;
    std::string out;
};

TEST_F(CamviewObjEdit, SmoothWritesTheNormalsTheLibrarySmoothsWithItsMtlBeside) {
    struct Case {
        const char* angle;
        size_t normalLines;
    };
    // The faces meet at 54.7 degrees: below 10 each corner keeps its face's normal (two
    // distinct ones); at 60 the two shared corners get the average of both.
    const Case cases[] = {{"10", 2}, {"60", 3}};
    // Both rows write the same output file, so the second run also replaces an existing one. The
    // 54.7 degrees come from the normals (0, 0, 1) and (-1, -1, 1) / sqrt 3, whose dot product is
    // 0.577. At 60 the average is a third normal beside the two that the unshared corners keep.
    for (const Case& row : cases) {
        const ToolRun run = runTool({"smooth", "--angle", row.angle, roof, out});
        ASSERT_EQ(run.status, 0) << row.angle << ": " << run.err;
        // A successful run prints nothing on either stream.
        EXPECT_EQ(run.out + run.err, "") << row.angle;
        // The material file takes its name from the output, out.mtl, and not from the input's
        // roof.mtl.
        EXPECT_TRUE(contains(readWholeFile(folder.path("out.mtl")), "newmtl red\n")) << row.angle;
        const std::string text = readWholeFile(out);
        size_t normalLines = 0;
        // The newline in the search string ties each match to the start of a line, and stepping on
        // by one character keeps the same match from being found again.
        for (size_t at = text.find("\nvn "); at != std::string::npos;
             at = text.find("\nvn ", at + 1)) {
            ++normalLines;
        }
        EXPECT_EQ(normalLines, row.normalLines) << row.angle << ":\n" << text;

        // The expected normals come from the library called in this process on the same input and
        // angle, so the test holds the tool to the library and not to figures of its own.
        ObjModel expected;
        ASSERT_TRUE(expected.read(roof.c_str()));
        expected.smoothNormals(std::stof(row.angle));
        ObjModel written;
        ASSERT_TRUE(written.read(out.c_str())) << written.getErrorMessage();
        // This must stop the test on a mismatch, because the loop below indexes both arrays by the
        // expected count, three floats per normal.
        ASSERT_EQ(written.getNormalCount(), expected.getNormalCount()) << row.angle;
        for (int k = 0; k < 3 * expected.getNormalCount(); ++k) {
            // Six significant digits in the file.
            EXPECT_NEAR(written.getNormals()[k], expected.getNormals()[k], 1e-5f)
                << "--angle " << row.angle << ", normal component " << k;
        }
    }
}

TEST_F(CamviewObjEdit, MergeCollapsesEqualVertices) {
    const std::string twice = folder.write("twice.obj", TWICE_OBJ);
    const ToolRun run = runTool({"merge", twice, out});
    ASSERT_EQ(run.status, 0) << run.err;
    // The header counts the model's vertices: four corners read, three after merging.
    EXPECT_TRUE(contains(readWholeFile(out), "#   Vertex Count: 3\n")) << readWholeFile(out);
    // The same input through convert is the control: it keeps four vertices, so the drop to three
    // above is the work of merge and not of the reader or the writer.
    const ToolRun copy = runTool({"convert", twice, out});
    ASSERT_EQ(copy.status, 0) << copy.err;
    EXPECT_TRUE(contains(readWholeFile(out), "#   Vertex Count: 4\n")) << readWholeFile(out);
}

TEST_F(CamviewObjEdit, ConvertAppliesTheTransformStepsInTheOrderGiven) {
    const std::string triangle =
        folder.write("triangle.obj", "v 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
    struct Case {
        std::vector<std::string> steps;
        Vector3 corners[3];  // where (1,0,0), (0,1,0) and (0,0,1) end up
    };
    // Pairs of rows swap two steps to show that the order counts. For the corner (1, 0, 0),
    // translating by 1 and then scaling by 2 gives (1 + 1) * 2 = 4, while scaling first gives 1 *
    // 2 + 1 = 3. Likewise a quarter turn about z and then the translation gives (1, 1, 0), and the
    // other way round (0, 2, 0).
    const Case cases[] = {
        {{}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{"--translate", "1", "-2", "3"}, {{2, -2, 3}, {1, -1, 3}, {1, -2, 4}}},
        {{"--translate", "1", "0", "0", "--scale", "2"}, {{4, 0, 0}, {2, 2, 0}, {2, 0, 2}}},
        {{"--scale", "2", "--translate", "1", "0", "0"}, {{3, 0, 0}, {1, 2, 0}, {1, 0, 2}}},
        {{"--rotate-z", "90", "--translate", "1", "0", "0"}, {{1, 1, 0}, {0, 0, 0}, {1, 0, 1}}},
        {{"--translate", "1", "0", "0", "--rotate-z", "90"}, {{0, 2, 0}, {-1, 1, 0}, {0, 1, 1}}},
        {{"--rotate-x", "90"}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
        {{"--rotate-y", "90"}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {{"--rotate-x", "90", "--rotate-y", "90"}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
        {{"--scale", "2", "--scale", "3"}, {{6, 0, 0}, {0, 6, 0}, {0, 0, 6}}},
    };
    for (const Case& row : cases) {
        // The steps are appended after the two file names, in the order of the row, and the same
        // words build the name shown on a failure.
        std::vector<std::string> arguments = {"convert", triangle, out};
        std::string name = "convert";
        for (const std::string& step : row.steps) {
            arguments.push_back(step);
            name += " " + step;
        }
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        ObjModel written;
        ASSERT_TRUE(written.read(out.c_str())) << name << ": " << written.getErrorMessage();
        // The corner loop reads nine floats, so a different vertex count has to end the test here.
        ASSERT_EQ(written.getVertexCount(), 3) << name;
        for (int corner = 0; corner < 3; ++corner) {
            const float* position = written.getVertices() + 3 * corner;
            EXPECT_NEAR(position[0], row.corners[corner].x, 1e-5f) << name << ", corner " << corner;
            EXPECT_NEAR(position[1], row.corners[corner].y, 1e-5f) << name << ", corner " << corner;
            EXPECT_NEAR(position[2], row.corners[corner].z, 1e-5f) << name << ", corner " << corner;
        }
    }
}

TEST_F(CamviewObjEdit, ConvertNoTexCoordsLeavesTheTextureCoordinatesOut) {
    // The third number of each corner is a normal index, although the input has no normals: the
    // written file holds one for the flat face, shared by its three corners.
    ASSERT_EQ(runTool({"convert", roof, out}).status, 0);
    EXPECT_TRUE(contains(readWholeFile(out), "\nvt 1 1\n"));
    EXPECT_TRUE(contains(readWholeFile(out), "\nf 1/1/1 2/2/1 3/3/1\n"));
    ASSERT_EQ(runTool({"convert", "--no-texcoords", roof, out}).status, 0);
    EXPECT_FALSE(contains(readWholeFile(out), "vt "));
    // Without texture coordinates the middle field is left empty, so 1/1/1 becomes 1//1 and the
    // normal index stays in third place.
    EXPECT_TRUE(contains(readWholeFile(out), "\nf 1//1 2//1 3//1\n"));
}

TEST_F(CamviewObjEdit, AFailedReadOrWriteGivesTheLibrarysMessageAndLeavesTheOutputAsItWas) {
    const std::string bad = folder.write("bad.obj", "v 0 0 0\nf 1 2 3\n");
    const std::string missing = folder.path("missing.obj");
    const std::string noFolder = folder.path("no/such/folder/out.obj");
    const std::string underFile = roof + "/out.obj";
    // A link to a device that takes no byte.
    const std::string full = folder.path("full.obj");
    std::filesystem::create_symlink("/dev/full", full);
    // The library's own words for a save that cannot open its file, and the system's reason.
    const auto saveMessage = [&](const std::string& target, const std::string& reason) {
        ObjModel model;
        model.read(roof.c_str());
        model.save(target.c_str());
        return "camview-obj: " + model.getErrorMessage() + ": " + reason + "\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {"bad input",
         {"merge", bad, out},
         "camview-obj: Bad face index in " + bad + " line 2: 2\n",
         1},
        {"missing input",
         {"smooth", "--angle", "30", missing, out},
         "camview-obj: cannot read " + missing + ": No such file or directory\n",
         2},
        {"output folder missing",
         {"convert", roof, noFolder},
         saveMessage(noFolder, "No such file or directory"),
         1},
        {"output under a file",
         {"merge", roof, underFile},
         saveMessage(underFile, "Not a directory"),
         1},
        {"full device", {"convert", roof, full}, saveMessage(full, "No space left on device"), 1},
    };
    for (const Case& row : cases) {
        folder.write("out.obj", "old contents\n");
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, row.status) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_EQ(run.err, row.err) << row.name;
        EXPECT_EQ(readWholeFile(out), "old contents\n") << row.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path("no")));
}

TEST_F(CamviewObjEdit, AWriteThatFailsHalfwayLeavesTheOldOutputAndNoOtherFile) {
    const std::string old = folder.write("out.obj", "old contents\n");
    // The listing holds out.obj, roof.mtl and roof.obj. Comparing it again after the run would
    // reveal a half-written temporary file or an out.mtl left behind.
    const std::vector<std::string> before = folderEntries(folder.path(""));
    // Files may grow to 100 bytes: the header alone is longer, as on a disk that fills up.
    const ToolRun run = runTool({"convert", roof, out}, 100);
    EXPECT_EQ(run.status, 1);
    // Only the prefix is compared, which leaves the wording of the reason open.
    EXPECT_EQ(run.err.rfind("camview-obj: ", 0), 0u) << run.err;
    EXPECT_EQ(readWholeFile(old), "old contents\n");
    EXPECT_EQ(folderEntries(folder.path("")), before);
}

}  // namespace
