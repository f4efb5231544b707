// Tests of the edge analysis: the counts it prints for small meshes, the hard-edge threshold, the
// reverse-edge lookup, and the edge lists against a direct quadratic search.
#include "camview/model/edge_analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "camview/model/edge_joining.h"
#include "camview/model/obj_model.h"
#include "support/edge_analysis_fixtures.h"

using namespace camview::detail;

namespace {

const float NAN_F = std::numeric_limits<float>::quiet_NaN();

struct Counts {
    std::string printed;
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
};

// The analysis at the viewer's threshold, with the viewer's three lines made from its counts.
Counts analyse(const ObjModel& model) {
    Counts result;
    const size_t triangles = buildEdges(model, result.edgeList);
    const size_t hard = selectHardEdges(result.edgeList, 70, result.hardList);
    result.printed = countsText(static_cast<int>(triangles),
                                static_cast<int>(result.edgeList.size()), static_cast<int>(hard));
    return result;
}

// The angle the analysis gives two faces at right angles.
float rightAngle() { return std::acos(0.0f) * 57.29578f; }

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool sameFloat(float a, float b) {
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

bool sameVector(const Vector3& a, const Vector3& b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z);
}

// Compares two edge lists bit for bit, a NaN matching any NaN; returns the first difference.
std::string firstDifference(const std::vector<Edge>& expected, const std::vector<Edge>& actual) {
    if (expected.size() != actual.size()) {
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const Edge& a = expected[i];
        const Edge& b = actual[i];
        if (!sameVector(a.start, b.start) || !sameVector(a.end, b.end) ||
            !sameVector(a.normal1, b.normal1) || !sameVector(a.normal2, b.normal2) ||
            !sameFloat(a.angle, b.angle)) {
            return "edge " + std::to_string(i);
        }
    }
    return "";
}

// A direct transcription of the analysis with its linear search over all earlier edges.
std::vector<Edge> quadraticEdges(const ObjModel& model) {
    std::vector<Edge> list;
    const float* v = model.getVertices();
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const unsigned* indices = model.getIndices(g);
        for (int j = 0; j + 3 <= model.getIndexCount(g); j += 3) {
            Vector3 c[3];
            for (int k = 0; k < 3; ++k) {
                const unsigned i = indices[j + k];
                c[k] = Vector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
            }
            const double ax = double(c[1].x) - c[0].x, ay = double(c[1].y) - c[0].y,
                         az = double(c[1].z) - c[0].z;
            const double bx = double(c[2].x) - c[0].x, by = double(c[2].y) - c[0].y,
                         bz = double(c[2].z) - c[0].z;
            const double x = ay * bz - az * by, y = az * bx - ax * bz, z = ax * by - ay * bx;
            const double inverse = 1.0 / std::sqrt(x * x + y * y + z * z);
            const Vector3 normal(float(x * inverse), float(y * inverse), float(z * inverse));
            for (int k = 0; k < 3; ++k) {
                const Vector3 s = c[k];
                const Vector3 e = c[(k + 1) % 3];
                int found = -1;
                for (size_t i = 0; i < list.size(); ++i) {
                    if (list[i].end.x == s.x && list[i].end.y == s.y && list[i].end.z == s.z &&
                        list[i].start.x == e.x && list[i].start.y == e.y &&
                        list[i].start.z == e.z) {
                        found = int(i);
                        break;
                    }
                }
                if (found < 0) {
                    list.push_back(Edge{s, e, normal, Vector3(0, 0, 0), 180.0f});
                    continue;
                }
                Edge& edge = list[size_t(found)];
                edge.normal2 = normal;
                double d = double(edge.normal1.x) * normal.x + double(edge.normal1.y) * normal.y +
                           double(edge.normal1.z) * normal.z;
                if (d < -1) {
                    d = -1;
                }
                if (d > 1) {
                    d = 1;
                }
                edge.angle = std::acos(float(d)) * 57.29578f;
            }
        }
    }
    return list;
}

// 300 triangles that share no edge, then the first 30 of them run the other way: the edges
// outnumber what the index first makes room for, and the reversed faces find theirs after it grew.
std::string separateTrianglesObj() {
    std::string obj;
    for (int i = 0; i < 300; ++i) {
        const std::string x = std::to_string(i);
        obj += "v " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\n";
    }
    for (int i = 0; i < 300; ++i) {
        obj += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " +
               std::to_string(3 * i + 3) + "\n";
    }
    for (int i = 0; i < 30; ++i) {
        obj += "f " + std::to_string(3 * i + 3) + " " + std::to_string(3 * i + 2) + " " +
               std::to_string(3 * i + 1) + "\n";
    }
    return obj;
}

struct MeshCase {
    const char* name;
    std::string obj;
    std::string printed;
};

// The small meshes whose counts the analysis must print, also used for the equivalence test.
std::vector<MeshCase> meshCases() {
    return {
        {"closed_cube", CUBE, countsText(12, 18, 12)},
        {"one_triangle", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", countsText(1, 3, 3)},
        {"inconsistent_winding", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 1 2 4\n",
         countsText(2, 6, 6)},
        {"flat_pair", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n",
         countsText(2, 5, 4)},
        // Vertex 5 repeats vertex 2's position and 1//1 and 1//2 are different corners: the
        // two faces still meet along one edge.
        {"equal_positions_other_vertices",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 1 0 0\nvn 0 0 1\nvn 0 0 -1\n"
         "f 1//1 2//1 3//1\nf 5//2 4//2 3//2\n",
         countsText(2, 5, 4)},
        // The second face has zero area: the edge it joins gets a NaN angle and is not hard, its
        // two other edges find no partner and are.
        {"degenerate_triangle", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 2 1 4\n",
         countsText(2, 5, 4)},
        // Three faces on the edge 1-2: the first lists it, the second and third run it the other
        // way and join it in turn; a fourth runs it the first face's way and lists it again.
        {"four_faces_on_one_edge",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
         "f 1 2 3\nf 2 1 4\nf 2 1 5\nf 1 2 6\n",
         countsText(4, 10, 10)},
        {"no_faces", "v 0 0 0\n", countsText(0, 0, 0)},
        {"separate_triangles_some_reversed", separateTrianglesObj(), countsText(330, 900, 900)},
        // A face of two corners adds nothing.
        {"face_of_two_corners", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2\n", countsText(1, 3, 3)},
        {"signed_zeros", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv -0 -0 -0\nv 1 -1 0\nf 1 2 3\nf 2 4 5\n",
         countsText(2, 5, 4)},
        {"nan_corner", "v 0 0 0\nv nan 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 1 4\n",
         countsText(2, 6, 6)},
    };
}

TEST(EdgeAnalysisTest, PrintsTheCountsOfSmallMeshes) {
    for (const MeshCase& row : meshCases()) {
        ObjModel model;
        ASSERT_TRUE(readObjText(model, row.name, row.obj)) << row.name;
        EXPECT_EQ(analyse(model).printed, row.printed) << row.name;
    }
}

TEST(EdgeAnalysisTest, MatchesTheQuadraticSearchOnSmallMeshes) {
    for (const MeshCase& row : meshCases()) {
        ObjModel model;
        ASSERT_TRUE(readObjText(model, row.name, row.obj)) << row.name;
        EXPECT_EQ(firstDifference(quadraticEdges(model), analyse(model).edgeList), "") << row.name;
    }
}

TEST(EdgeAnalysisTest, CubeEdgesAreRightAnglesAndDiagonalsFlat) {
    ObjModel model;
    ASSERT_TRUE(readObjText(model, "cube_angles", CUBE));
    const Counts counts = analyse(model);
    int rightAngles = 0;
    int flat = 0;
    for (const Edge& edge : counts.edgeList) {
        rightAngles += bitsOf(edge.angle) == bitsOf(rightAngle());
        flat += bitsOf(edge.angle) == bitsOf(0.0f);
    }
    EXPECT_EQ(rightAngles, 12);
    EXPECT_EQ(flat, 6);
    for (const Edge& edge : counts.hardList) {
        EXPECT_EQ(bitsOf(edge.angle), bitsOf(rightAngle()));
    }
    // The first face, 1 4 3, faces -z; its first edge runs from vertex 1 to vertex 4 and is
    // joined by the face 4 1 5, which faces -x.
    const Edge& first = counts.edgeList[0];
    EXPECT_EQ(first.start, Vector3(0, 0, 0));
    EXPECT_EQ(first.end, Vector3(0, 1, 0));
    EXPECT_EQ(first.normal1, Vector3(0, 0, -1));
    EXPECT_EQ(first.normal2, Vector3(-1, 0, 0));
}

TEST(EdgeAnalysisTest, LaterFacesUpdateTheFirstEdgeAndZeroAreaGivesNaN) {
    ObjModel model;
    ASSERT_TRUE(readObjText(model, "four_faces",
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\nv 2 0 0\n"
                            "f 1 2 3\nf 2 1 4\nf 2 1 5\nf 1 2 6\nf 2 1 7\n"));
    const Counts counts = analyse(model);
    ASSERT_EQ(counts.edgeList.size(), 12u);
    // The last face has zero area: the first edge now holds its NaN normal and a NaN angle.
    const Edge& shared = counts.edgeList[0];
    EXPECT_EQ(shared.start, Vector3(0, 0, 0));
    EXPECT_EQ(shared.end, Vector3(1, 0, 0));
    EXPECT_EQ(shared.normal1, Vector3(0, 0, 1));
    EXPECT_TRUE(std::isnan(shared.normal2.x) && std::isnan(shared.angle));
    // The face 1 2 6 runs the edge the first face's way: a second edge from 1 to 2, never joined.
    const Edge& again = counts.edgeList[7];
    EXPECT_EQ(again.start, Vector3(0, 0, 0));
    EXPECT_EQ(again.end, Vector3(1, 0, 0));
    EXPECT_EQ(bitsOf(again.angle), bitsOf(180.0f));
    EXPECT_EQ(again.normal2, Vector3(0, 0, 0));
    for (const Edge& edge : counts.hardList) {
        EXPECT_FALSE(std::isnan(edge.angle));
    }
    EXPECT_EQ(counts.hardList.size(), 11u);
}

TEST(EdgeAnalysisTest, HardEdgesStartAtTheFloatNearest69Point9) {
    struct Row {
        const char* name;
        float angle;
        bool hard;
    };
    const Row rows[] = {
        {"nearest 69.9", 69.9f, true},
        {"next float below", std::nextafter(69.9f, 0.0f), false},
        {"70", 70.0f, true},
        {"180", 180.0f, true},
        {"0", 0.0f, false},
        {"NaN", NAN_F, false},
        {"-180", -180.0f, false},
    };
    std::vector<Edge> list;
    for (const Row& row : rows) {
        list.push_back(Edge{Vector3(row.angle, 0, 0), Vector3(), Vector3(), Vector3(), row.angle});
    }
    std::vector<Edge> hard{Edge{}};
    EXPECT_EQ(selectHardEdges(list, 70, hard), 3u);
    size_t next = 0;
    for (const Row& row : rows) {
        const bool listed = next < hard.size() && sameFloat(hard[next].angle, row.angle);
        EXPECT_EQ(listed, row.hard) << row.name;
        next += listed;
    }
    EXPECT_EQ(next, hard.size());
}

// A list long enough to be read on several threads keeps its hard edges in their order, with
// every thread setting.
TEST(EdgeAnalysisTest, HardEdgesOfALongListKeepTheirOrder) {
    constexpr size_t EDGES = 700001;
    std::vector<Edge> list(EDGES);
    std::vector<float> expected;
    for (size_t i = 0; i < EDGES; ++i) {
        list[i].start.x = static_cast<float>(i);
        list[i].angle = i % 7919 == 0 || i == EDGES - 1 ? 90.0f : 10.0f;
        if (list[i].angle == 90.0f) {
            expected.push_back(list[i].start.x);
        }
    }
    for (int threads : {0, 1, 3}) {
        std::vector<Edge> hard;
        EXPECT_EQ(selectHardEdges(list, 70, hard, threads), expected.size()) << threads;
        std::vector<float> starts;
        for (const Edge& edge : hard) {
            starts.push_back(edge.start.x);
        }
        EXPECT_EQ(starts, expected) << threads << " threads";
    }
}

TEST(EdgeAnalysisTest, FindReverseEdgeReturnsTheFirstEdgeRunTheOtherWay) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, 5, 6);
    const Vector3 zero(0, 0, 0);
    const Vector3 negativeZero(-0.0f, -0.0f, -0.0f);
    const Vector3 withNaN(NAN_F, 0, 0);
    const std::vector<Edge> list = {
        Edge{a, b, {}, {}, 180},    Edge{b, a, {}, {}, 180},       Edge{b, a, {}, {}, 180},
        Edge{zero, a, {}, {}, 180}, Edge{withNaN, a, {}, {}, 180}, Edge{b, b, {}, {}, 180},
    };
    struct Row {
        const char* name;
        Vector3 start;
        Vector3 end;
        int position;
    };
    const Row rows[] = {
        {"reverse of the first", b, a, 0},
        {"first of two equal edges", a, b, 1},
        {"same direction only", zero, a, -1},
        {"negative zero equals zero", a, negativeZero, 3},
        {"NaN equals nothing", a, withNaN, -1},
        {"an edge from a point to itself", b, b, 5},
        {"no such edge", a, a, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(findReverseEdge(list, row.start, row.end), row.position) << row.name;
    }
}

// An OBJ text of random faces over few positions: shared and repeated positions under several
// vertex numbers, signed zeros and NaN, coordinates whose differences float cannot hold exactly,
// faces repeated, reversed and rotated, and several groups. Larger meshes have more distinct
// edges than the index first makes room for, so that it grows while the edges are joined.
std::string randomObjWithFaces(std::mt19937& random, bool large, int faceCount) {
    const std::vector<std::string> coordinates = {"0", "-0",    "1",   "-1",  "0.5",       "nan",
                                                  "2", "1e-40", "0.1", "1e8", "-3.3333333"};
    std::uniform_int_distribution<size_t> coordinate(0, coordinates.size() - 1);
    std::uniform_int_distribution<int> vertexCount(large ? 40 : 3, large ? 60 : 14);
    std::uniform_int_distribution<int> kind(0, 9);
    const int vertices = vertexCount(random);
    std::vector<std::array<std::string, 3>> positions;
    for (int i = 0; i < vertices; ++i) {
        std::array<std::string, 3> position;
        for (std::string& value : position) {
            value = coordinates[coordinate(random)];
        }
        // A copy of an earlier position with the signs of its zeros turned.
        if (!positions.empty() && kind(random) < 3) {
            position =
                positions[std::uniform_int_distribution<size_t>(0, positions.size() - 1)(random)];
            for (std::string& value : position) {
                value = value == "0" ? "-0" : value == "-0" ? "0" : value;
            }
        }
        positions.push_back(position);
    }
    std::string obj = "vn 0 0 1\n";
    for (const std::array<std::string, 3>& position : positions) {
        obj += "v " + position[0] + " " + position[1] + " " + position[2] + "\n";
    }
    std::uniform_int_distribution<int> vertex(1, vertices);
    std::vector<std::array<int, 3>> faces;
    for (int f = 0; f < faceCount; ++f) {
        std::array<int, 3> face{vertex(random), vertex(random), vertex(random)};
        const int choice = kind(random);
        if (!faces.empty() && choice < 5) {
            face = faces[std::uniform_int_distribution<size_t>(0, faces.size() - 1)(random)];
            if (choice < 3) {
                std::swap(face[0], face[2]);
            } else if (choice == 3) {
                face = {face[1], face[2], face[0]};
            }
        }
        if (choice == 9) {
            obj += "g part" + std::to_string(f) + "\n";
        }
        faces.push_back(face);
        obj += "f";
        for (int corner : face) {
            obj += " " + std::to_string(corner) + (kind(random) < 5 ? "" : "//1");
        }
        obj += "\n";
    }
    return obj;
}

// The same with the usual number of faces: 400 for a large mesh, 120 for a small one.
std::string randomObj(std::mt19937& random, bool large) {
    return randomObjWithFaces(random, large, large ? 400 : 120);
}

TEST(EdgeAnalysisTest, MatchesTheQuadraticSearchOnRandomMeshes) {
    std::mt19937 random(20240611);
    int nanVertices = 0;
    int negativeZeros = 0;
    for (int trial = 0; trial < 60; ++trial) {
        ObjModel model;
        const std::string name = "random" + std::to_string(trial);
        ASSERT_TRUE(readObjText(model, name, randomObj(random, trial % 4 == 3))) << name;
        for (int i = 0; i < 3 * model.getVertexCount(); ++i) {
            const float value = model.getVertices()[i];
            nanVertices += std::isnan(value);
            negativeZeros += value == 0 && std::signbit(value);
        }
        EXPECT_EQ(firstDifference(quadraticEdges(model), analyse(model).edgeList), "") << name;
    }
    // The meshes must really hold the coordinates that exact comparison treats specially.
    EXPECT_GT(nanVertices, 0);
    EXPECT_GT(negativeZeros, 0);
}

// A mesh of thousands of triangles over a few dozen points, so that the edges between one pair
// of points come from many triangles far apart and fall to several shards and threads.
TEST(EdgeAnalysisTest, EveryThreadCountGivesTheSameEdges) {
    std::mt19937 random(7);
    ObjModel model;
    ASSERT_TRUE(readObjText(model, "crowded", randomObjWithFaces(random, true, 4500)));
    const std::vector<Edge> expected = quadraticEdges(model);
    for (unsigned threads : {1u, 2u, 5u, 16u}) {
        std::vector<Edge> edgeList(1);
        EXPECT_EQ(joinEdges(model, threads, edgeList), 4500u) << threads << " threads";
        EXPECT_EQ(firstDifference(expected, edgeList), "") << threads << " threads";
    }
}

// A flat grid of 100 x 100 points in which every point is written twice, as two vertices, and
// the triangles take either copy: every inner edge must still be joined across the copies.
TEST(EdgeAnalysisTest, EveryThreadCountJoinsTheCopiesOfAPoint) {
    constexpr int SIDE = 100;
    std::string obj;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const std::string line = "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
            obj += line + line;
        }
    }
    auto vertex = [](int x, int y, int copy) {
        return std::to_string(2 * (y * SIDE + x) + 1 + copy);
    };
    for (int y = 0; y + 1 < SIDE; ++y) {
        for (int x = 0; x + 1 < SIDE; ++x) {
            const int copy = (x + y) % 2;
            obj += "f " + vertex(x, y, copy) + " " + vertex(x + 1, y, 1 - copy) + " " +
                   vertex(x + 1, y + 1, copy) + "\n";
            obj += "f " + vertex(x, y, 1 - copy) + " " + vertex(x + 1, y + 1, 1 - copy) + " " +
                   vertex(x, y + 1, copy) + "\n";
        }
    }
    ObjModel model;
    ASSERT_TRUE(readObjText(model, "doubled_grid", obj));
    std::vector<Edge> oneThread;
    joinEdges(model, 1, oneThread);
    // 3 (SIDE - 1)^2 inner and diagonal edges and 2 (SIDE - 1) more along two borders.
    EXPECT_EQ(oneThread.size(), 3u * 99 * 99 + 2 * 99);
    size_t borders = 0;
    for (const Edge& edge : oneThread) {
        borders += edge.angle == 180 ? 1 : 0;
    }
    EXPECT_EQ(borders, 4u * 99);
    for (unsigned threads : {3u, 16u}) {
        std::vector<Edge> edgeList;
        joinEdges(model, threads, edgeList);
        EXPECT_EQ(firstDifference(oneThread, edgeList), "") << threads << " threads";
    }
}

TEST(EdgeAnalysisTest, MatchesTheQuadraticSearchOnTheShippedCameraModel) {
    // The source tree's assets folder, found from this file's own path.
    const std::string source = __FILE__;
    const std::string path = source.substr(0, source.rfind("tests/model/")) + "assets/camera.obj";
    ObjModel model;
    ASSERT_TRUE(model.read(path.c_str())) << path;
    const Counts counts = analyse(model);
    EXPECT_EQ(firstDifference(quadraticEdges(model), counts.edgeList), "");
    EXPECT_GT(counts.hardList.size(), 0u);
    EXPECT_LT(counts.hardList.size(), counts.edgeList.size());
}

}  // namespace
