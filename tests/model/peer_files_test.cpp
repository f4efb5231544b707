// The OBJ files that Assimp tests its own reader with (Debian's assimp-testmodels): every one is
// read, and the result is the one written down here, with a word on why where it differs from
// what `assimp info` reports for the same file (triangulated, identical vertices joined).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "camview/model/obj_model.h"

#ifndef ASSIMP_MODELS_DIR
#error "ASSIMP_MODELS_DIR must name the models folder of the assimp-testmodels package"
#endif

namespace {

// Holds a table of expected results and checks it from two sides. One test walks the models folder
// and reports .obj files that have no row; the other reads each row's file into an ObjModel and
// compares outcome, message and counts. Both take a row's path as relative to the same folder, so
// the spelling in the table must match the path on disk.
struct PeerFile {
    const char* path;  // below the models folder
    bool reads;
    // Counted after polygons are cut up: the 66 corners in concave_polygon.obj give 66 - 2 = 64.
    int triangles;
    // Counted after equal corners are joined: the 12 triangles of box.obj have 36 corners but
    // share 8 vertices.
    int vertices;
    // Is 0 in the rows without triangles, even where the read succeeds.
    int groups;
    const char* message;  // a part of the reader's message
    // Documentation only: no test compares it.
    const char* assimp;   // what Assimp reports, and why we differ where we do
};

const PeerFile PEER_FILES[] = {
    {"OBJ/WusonOBJ.obj", true, 3732, 2117, 1, "No Error.", "3732 faces, 2117 vertices"},
    {"OBJ/box.obj", true, 12, 8, 1, "No Error.", "12 faces, 8 vertices"},
    {"OBJ/box_UTF16BE.obj", false, 0, 0, 0,
     "is UTF-16 text, not an OBJ file: ", "fails with no mesh; we say the text is UTF-16"},
    {"OBJ/box_longline.obj", true, 944, 8, 1, "No Error.",
     "944 faces, 11 vertices: Assimp also keeps the corners of a second mesh it splits off"},
    {"OBJ/box_mat_with_spaces.obj", true, 12, 8, 1, "No Error.", "12 faces, 8 vertices"},
    {"OBJ/box_without_lineending.obj", true, 12, 8, 1, "No Error.", "12 faces, 8 vertices"},
    {"OBJ/concave_polygon.obj", true, 64, 64, 1, "No Error.",
     "64 faces, 64 vertices: both cut the polygon of 66 corners into ears"},
    {"OBJ/cube_mtllib_after_g.obj", true, 12, 24, 1, "Failed to open a MTL file to read: ",
     "12 faces, 24 vertices; its library names a .mat file the package does not ship, which "
     "Assimp passes over in silence"},
    {"OBJ/cube_usemtl.obj", true, 12, 24, 4, "No Error.",
     "12 faces, 28 vertices: Assimp splits the mesh by material and repeats the shared corners; "
     "we split group cube where its material changes: none (mtl3 is not in the library), mtl, "
     "mtl2, mtl"},
    {"OBJ/cube_with_vertexcolors.obj", true, 12, 24, 1, "No Error.",
     "12 faces, 24 vertices; vertex colours are not part of our model"},
    {"OBJ/cube_with_vertexcolors_uni.obj", true, 12, 24, 1, "No Error.",
     "12 faces, 24 vertices; vertex colours are not part of our model"},
    {"OBJ/empty_mat.obj", true, 256, 450, 1, "No Error.", "256 faces, 450 vertices"},
    {"OBJ/multiple_spaces.obj", true, 1, 3, 1, "No Error.", "1 face, 3 vertices"},
    {"OBJ/number_formats.obj", true, 1, 3, 1, "No Error.", "1 face, 3 vertices"},
    {"OBJ/point_cloud.obj", true, 0, 0, 0, "No Error.",
     "fails (no faces): we read points as no triangles, an empty but valid model"},
    {"OBJ/regr01.obj", true, 2710, 2552, 55, "No Error.",
     "2710 faces, 1873 vertices: Assimp joins corners by value, we by their text"},
    {"OBJ/regr_3429812.obj", true, 4, 4, 3, "No Error.",
     "4 faces, 10 vertices: one mesh per group, each with its own copies"},
    {"OBJ/space_in_material_name.obj", true, 64, 64, 1, "No Error.", "64 faces, 64 vertices"},
    {"OBJ/spider.obj", true, 1368, 974, 19, "No Error.",
     "1340 faces, 1571 vertices after its clean-up, which drops degenerate triangles (1368 read "
     "raw), and one mesh per material"},
    {"OBJ/testline.obj", true, 0, 0, 0, "No Error.",
     "18 line faces: we keep triangles only, and \"l\" lines are not faces"},
    {"OBJ/testmixed.obj", true, 12, 8, 1, "No Error.",
     "54 faces of points, lines and triangles: we keep the 12 triangles"},
    {"OBJ/testpoints.obj", true, 0, 0, 0, "No Error.",
     "24 point faces: we keep triangles only, and \"p\" points are not faces"},
    {"invalid/empty.obj", true, 0, 0, 0, "No Error.",
     "fails (file too small): an empty file is an empty model for us"},
    {"invalid/malformed.obj", false, 0, 0, 0, "Bad face index in ",
     "fails (invalid face index); we name the file, line 23 and the corner \"12\""},
    {"invalid/malformed2.obj", true, 10, 8, 1, "No Error.",
     "10 faces, 8 vertices; the face line without corners adds nothing in both"},
};

const std::filesystem::path MODELS_DIR = ASSIMP_MODELS_DIR;

TEST(PeerFiles, EveryObjFileOfThePackageIsInTheTable) {
    // Ends the test here when the folder is missing, because the directory iterator below would
    // throw.
    ASSERT_TRUE(std::filesystem::is_directory(MODELS_DIR))
        << MODELS_DIR << " is missing: install the assimp-testmodels package";
    std::set<std::string> listed;
    for (const PeerFile& file : PEER_FILES) {
        listed.insert(file.path);
    }
    // The check runs one way: a row whose file is gone goes unnoticed in this loop.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MODELS_DIR)) {
        std::string extension = entry.path().extension().string();
        // Lower-cases the extension so that .OBJ is found too; the cast is needed because tolower
        // is undefined for negative char values.
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (entry.is_regular_file() && extension == ".obj") {
            // Turns the entry's full path into the table's form, such as OBJ/box.obj, with its
            // case kept.
            const std::string relative = entry.path().lexically_relative(MODELS_DIR).string();
            EXPECT_TRUE(listed.count(relative)) << relative << " is not in the table";
        }
    }
}

TEST(PeerFiles, EachFileReadsAsTheTableSays) {
    for (const PeerFile& file : PEER_FILES) {
        SCOPED_TRACE(file.path);
        const std::string path = (MODELS_DIR / file.path).string();
        // A fresh model for each row, so no counts or message carry over from the file before.
        ObjModel model;
        EXPECT_EQ(model.read(path.c_str()), file.reads) << model.getErrorMessage();
        // Checked apart from the outcome, since a read can succeed and still leave a complaint, as
        // cube_mtllib_after_g.obj does about its material library. A substring is enough, so the
        // rest of the message may vary.
        EXPECT_NE(model.getErrorMessage().find(file.message), std::string::npos)
            << model.getErrorMessage();
        // The counts are compared after a failed read as well: rows that do not read expect 0
        // throughout, so a failure must leave no partial model visible.
        EXPECT_EQ(model.getTriangleCount(), file.triangles);
        EXPECT_EQ(model.getVertexCount(), file.vertices);
        EXPECT_EQ(model.getGroupCount(), file.groups);
    }
}

}  // namespace
