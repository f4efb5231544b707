// PLY and STL: a PLY file read as the OBJ file of the same lines, in ASCII and binary; its
// errors; and the PLY and STL writers, read back by camview and by Assimp, and Assimp's files
// read by camview.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"
#include "camview/model/ply_mesh.h"
#include "model_test_files.h"
#include "support/temp_folder.h"

namespace {

// A quad and a concave pentagon over seven vertices with normals, texture coordinates and
// colours; the same as OBJ lines.
const char* const PLY_HEADER_PROPERTIES =
    "element vertex 7\n"
    "property float x\nproperty float y\nproperty float z\n"
    "property float nx\nproperty float ny\nproperty float nz\n"
    "property float s\nproperty float t\n"
    "property uchar red\nproperty uchar green\nproperty uchar blue\n"
    "element face 2\n"
    "property list uchar int vertex_indices\n"
    "end_header\n";
const float VERTICES[7][8] = {
    {0, 0, 0, 0, 0, 1, 0, 0},
    {1, 0, 0, 0, 0, 1, 1, 0},
    {1, 1, 0, 0, 0, 1, 1, 1},
    {0, 1, 0, 0, 0, 1, 0, 1},
    {2, 0, 0.5f, 0, 0, 1, 0.25f, 0},
    {3, 1, 0.5f, 0, 0, 1, 0.5f, 0},
    {2.5f, 0.2f, 0.5f, 0, 0, 1, 0.75f, 0.125f},
};
const unsigned char COLOURS[7][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9},
                                     {1, 2, 3},   {4, 5, 6},   {7, 8, 9}};
const std::vector<std::vector<int>> FACES = {{0, 1, 2, 3}, {4, 5, 6, 2, 1}};

std::string asciiPly() {
    std::ostringstream text;
    text << "ply\nformat ascii 1.0\ncomment made by hand\n" << PLY_HEADER_PROPERTIES;
    for (int v = 0; v < 7; ++v) {
        for (float value : VERTICES[v]) {
            text << value << ' ';
        }
        text << int(COLOURS[v][0]) << ' ' << int(COLOURS[v][1]) << ' ' << int(COLOURS[v][2])
             << '\n';
    }
    for (const std::vector<int>& face : FACES) {
        text << face.size();
        for (int corner : face) {
            text << ' ' << corner;
        }
        text << '\n';
    }
    return text.str();
}

template <typename Value>
void appendBytes(std::string& bytes, Value value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

std::string binaryPly() {
    std::string bytes =
        std::string("ply\r\nformat binary_little_endian 1.0\r\n") + PLY_HEADER_PROPERTIES;
    for (int v = 0; v < 7; ++v) {
        for (float value : VERTICES[v]) {
            appendBytes(bytes, value);
        }
        bytes.append(reinterpret_cast<const char*>(COLOURS[v]), 3);
    }
    for (const std::vector<int>& face : FACES) {
        appendBytes(bytes, static_cast<unsigned char>(face.size()));
        for (int corner : face) {
            appendBytes(bytes, static_cast<std::int32_t>(corner));
        }
    }
    return bytes;
}

std::string equivalentObj() {
    std::ostringstream text;
    for (const auto& vertex : VERTICES) {
        text << "v " << vertex[0] << ' ' << vertex[1] << ' ' << vertex[2] << "\nvn " << vertex[3]
             << ' ' << vertex[4] << ' ' << vertex[5] << "\nvt " << vertex[6] << ' ' << vertex[7]
             << '\n';
    }
    for (const std::vector<int>& face : FACES) {
        text << 'f';
        for (int corner : face) {
            text << ' ' << corner + 1 << '/' << corner + 1 << '/' << corner + 1;
        }
        text << '\n';
    }
    return text.str();
}

void expectSameModel(const ObjModel& expected, const ObjModel& actual, const std::string& name) {
    EXPECT_EQ(vertexList(actual), vertexList(expected)) << name;
    EXPECT_EQ(normalList(actual), normalList(expected)) << name;
    EXPECT_EQ(texCoordList(actual), texCoordList(expected)) << name;
    EXPECT_EQ(indexList(actual), indexList(expected)) << name;
}

TEST(PlyTest, APlyFileReadsAsTheObjFileOfTheSameLines) {
    TempFolder folder;
    ObjModel obj;
    ASSERT_TRUE(obj.readText(equivalentObj(), "same.obj"));
    ASSERT_EQ(obj.getTriangleCount(), 5);
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"ascii", asciiPly()}, {"binary", binaryPly()}}) {
        const std::string path = folder.write(name + ".ply", bytes);
        ObjModel model;
        ASSERT_TRUE(model.readPly(path.c_str())) << name << ": " << model.getErrorMessage();
        expectSameModel(obj, model, name);
        PlyMesh mesh;
        ASSERT_TRUE(mesh.read(path.c_str())) << name;
        ASSERT_EQ(mesh.getVertexCount(), 7u) << name;
        EXPECT_EQ(mesh.getFaceCount(), 2u) << name;
        EXPECT_EQ(
            std::vector<std::uint8_t>(mesh.getColours().begin() + 4, mesh.getColours().begin() + 8),
            (std::vector<std::uint8_t>{0, 255, 0, 255}))
            << name;
    }
}

// A cloud of points: vertices without faces, as a dense reconstruction writes them.
TEST(PlyTest, APointCloudGivesItsPointsAndNoTriangles) {
    TempFolder folder;
    const std::string path = folder.write(
        "fused.ply",
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty double x\nproperty double y\n"
        "property double z\nproperty float red\nproperty float green\nproperty float blue\n"
        "element camera 1\nproperty int id\nend_header\n"
        "0.1 0.2 0.3 1 0 0.5\n-1e3 2 3 0 0 0\n4 5 6 1 1 1\n7\n");
    PlyMesh mesh;
    ASSERT_TRUE(mesh.read(path.c_str())) << mesh.getErrorMessage();
    EXPECT_EQ(mesh.getPositions(), (std::vector<float>{0.1f, 0.2f, 0.3f, -1000, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mesh.getColours()[2], 128);
    EXPECT_TRUE(mesh.getNormals().empty());
    EXPECT_EQ(mesh.getFaceCount(), 0u);
    ObjModel model;
    ASSERT_TRUE(model.readPly(path.c_str()));
    EXPECT_EQ(model.getTriangleCount(), 0);
}

TEST(PlyTest, ABrokenFileFailsWithItsReasonAndChangesNothing) {
    TempFolder folder;
    const std::string vertexHeader =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // after the path and ": "
        std::uint64_t line;   // where the read stopped; 0 for no line
    };
    const Case cases[] = {
        {"not ply", "v 0 0 0\n", "not a PLY file (it does not start with a \"ply\" line)", 1},
        {"big-endian", "ply\nformat binary_big_endian 1.0\nend_header\n",
         "the format binary_big_endian is not read (only ascii and binary_little_endian are)", 2},
        {"no end", "ply\nformat ascii 1.0\nelement vertex 1\n", "the header has no end_header line",
         3},
        {"index past the vertices", vertexHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "face 1 names vertex 3 of 3", 13},
        {"negative index", vertexHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n",
         "face 1 names vertex -1 of 3", 13},
        {"cut short", vertexHeader + "0 0 0\n1 0 0\n",
         "the file ends or breaks off inside the "
         "vertex element, in row 3",
         11},
        {"not a number", vertexHeader + "0 0 0\n1 zz 0\n0 1 0\n3 0 1 2\n",
         "the file ends or breaks off inside the vertex element, in row 2", 11},
        {"binary cut short",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n"
         "property float y\nproperty float z\nend_header\n\x01\x02",
         "the file ends or breaks off inside the vertex element, in row 1", 0},
    };
    const std::string good =
        folder.write("good.ply", vertexHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    for (const Case& row : cases) {
        const std::string path = folder.write("broken.ply", row.bytes);
        ObjModel model;
        ASSERT_TRUE(model.readPly(good.c_str())) << row.name;
        EXPECT_FALSE(model.readPly(path.c_str())) << row.name;
        EXPECT_EQ(model.getErrorMessage(), path + ": " + row.message) << row.name;
        EXPECT_EQ(model.getErrorLine(), row.line) << row.name;
        EXPECT_EQ(model.getTriangleCount(), 1) << row.name;
    }
    ObjModel model;
    EXPECT_FALSE(model.readPly(folder.path("missing.ply").c_str()));
    EXPECT_EQ(model.getErrorCode(), std::errc::no_such_file_or_directory);
}

// Positions, normals and texture coordinates survive a PLY file bit for bit; STL keeps the
// positions of each triangle with its normal.
TEST(PlyTest, WrittenPlyAndStlFilesReadBack) {
    TempFolder folder;
    ObjModel model;
    ASSERT_TRUE(model.readText(equivalentObj(), "same.obj"));
    const std::string ply = folder.path("out.ply");
    ASSERT_TRUE(model.savePly(ply.c_str())) << model.getErrorMessage();
    ObjModel again;
    ASSERT_TRUE(again.readPly(ply.c_str())) << again.getErrorMessage();
    expectSameModel(model, again, "ply");

    const std::string stl = folder.path("out.stl");
    Matrix4 shift;
    shift.translate(0, 0, 1);
    ASSERT_TRUE(model.saveStl(stl.c_str(), &shift));
    std::ifstream file(stl, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 84u + 50u * 5);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 5u);
    float first[12];
    std::memcpy(first, bytes.data() + 84, sizeof first);
    // The first triangle of the quad 1 2 3 4, lifted by 1: normal +z, then its corners.
    EXPECT_EQ(std::vector<float>(first, first + 12),
              (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}));
}

// Assimp reads camview's PLY and STL files, and camview reads Assimp's PLY files.
TEST(PlyTest, AssimpAndCamviewReadEachOthersFiles) {
    TempFolder folder;
    ObjModel model;
    ASSERT_TRUE(model.readText(equivalentObj(), "same.obj"));
    for (const char* name : {"out.ply", "out.stl"}) {
        const std::string path = folder.path(name);
        ASSERT_TRUE(std::string(name).find(".ply") != std::string::npos
                        ? model.savePly(path.c_str())
                        : model.saveStl(path.c_str()));
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        ASSERT_NE(scene, nullptr) << name << ": " << importer.GetErrorString();
        unsigned faces = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            faces += scene->mMeshes[m]->mNumFaces;
        }
        EXPECT_EQ(faces, 5u) << name;
        EXPECT_EQ(scene->mMeshes[0]->mVertices[0].x, model.getVertices()[0]) << name;
    }

    Assimp::Importer importer;
    const std::string source = folder.write("source.obj", equivalentObj());
    const aiScene* scene = importer.ReadFile(source, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (const char* format : {"ply", "plyb"}) {
        const std::string path = folder.path(std::string("assimp-") + format + ".ply");
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, format, path), aiReturn_SUCCESS) << format;
        ObjModel fromAssimp;
        ASSERT_TRUE(fromAssimp.readPly(path.c_str()))
            << format << ": " << fromAssimp.getErrorMessage();
        EXPECT_EQ(fromAssimp.getTriangleCount(), static_cast<int>(scene->mMeshes[0]->mNumFaces))
            << format;
        std::vector<float> positions;
        for (unsigned v = 0; v < scene->mMeshes[0]->mNumVertices; ++v) {
            const aiVector3D& p = scene->mMeshes[0]->mVertices[v];
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
        PlyMesh mesh;
        ASSERT_TRUE(mesh.read(path.c_str())) << format;
        EXPECT_EQ(mesh.getPositions(), positions) << format;
    }
}

}  // namespace
