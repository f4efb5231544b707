// Tests of smoothNormals and mergeIdenticalVertices on small meshes read from OBJ text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "camview/model/obj_model.h"

namespace {

ObjModel readModel(const std::string& text) {
    ObjModel model;
    EXPECT_TRUE(model.readText(text, "test.obj")) << model.getErrorMessage();
    return model;
}

Vector3 vertexAt(const ObjModel& model, unsigned int k) {
    const float* v = model.getVertices() + 3 * k;
    return {v[0], v[1], v[2]};
}

Vector3 normalAt(const ObjModel& model, unsigned int k) {
    const float* n = model.getNormals() + 3 * k;
    return {n[0], n[1], n[2]};
}

std::vector<unsigned int> allIndices(const ObjModel& model) {
    std::vector<unsigned int> result;
    for (int g = 0; g < model.getGroupCount(); ++g) {
        result.insert(result.end(), model.getIndices(g),
                      model.getIndices(g) + model.getIndexCount(g));
    }
    return result;
}

// The sum of face normals, from the first, normalised in double and rounded to float, as
// smoothing forms it.
Vector3 smoothedNormal(const std::vector<Vector3>& faceNormals) {
    Vector3 sum = faceNormals.front();
    for (size_t i = 1; i < faceNormals.size(); ++i) {
        sum += faceNormals[i];
    }
    const double length =
        std::sqrt(static_cast<double>(sum.x) * sum.x + static_cast<double>(sum.y) * sum.y +
                  static_cast<double>(sum.z) * sum.z);
    const double inverse = 1.0 / length;
    return {static_cast<float>(sum.x * inverse), static_cast<float>(sum.y * inverse),
            static_cast<float>(sum.z * inverse)};
}

void expectBitsEqual(const Vector3& expected, const Vector3& actual, const std::string& what) {
    EXPECT_EQ(expected.x, actual.x) << what;
    EXPECT_EQ(expected.y, actual.y) << what;
    EXPECT_EQ(expected.z, actual.z) << what;
}

// Two triangles sharing the edge from (0,0,0) to (0,1,0): the first lies in z = 0 with normal
// (0,0,1), the second is folded up about that edge by foldDegrees.
std::string foldedPair(double foldDegrees) {
    const double radians = foldDegrees * 3.14159265358979323846 / 180.0;
    return "v 0 0 0\nv 0 1 0\nv -1 0 0\nv " + std::to_string(std::cos(radians)) + " 0 " +
           std::to_string(std::sin(radians)) + "\nf 1 2 3\nf 2 1 4\n";
}

TEST(NormalSmoothingTest, FoldedPairMergesTheSharedEdgeOnlyBelowTheAngle) {
    struct Case {
        const char* name;
        float angle;
        bool merged;
        std::vector<unsigned int> indices;
    };
    const Case cases[] = {
        // Corners 0 and 4 share (0,0,0), corners 1 and 3 share (0,1,0).
        {"30 degrees", 30.0f, true, {0, 1, 2, 1, 0, 3}},
        {"10 degrees", 10.0f, false, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ObjModel model = readModel(foldedPair(20.0));
        const std::vector<Vector3> faces = model.getFaceNormals();
        ASSERT_EQ(faces.size(), 2u);
        model.smoothNormals(c.angle);
        EXPECT_EQ(allIndices(model), c.indices) << c.name;
        ASSERT_EQ(model.getVertexCount(), c.merged ? 4 : 6) << c.name;
        ASSERT_EQ(model.getNormalCount(), model.getVertexCount()) << c.name;
        EXPECT_EQ(model.getFaceNormals().size(), 2u) << c.name;
        if (c.merged) {
            const Vector3 both = smoothedNormal({faces[0], faces[1]});
            expectBitsEqual(both, normalAt(model, 0), std::string(c.name) + " vertex 0");
            expectBitsEqual(both, normalAt(model, 1), std::string(c.name) + " vertex 1");
            expectBitsEqual(smoothedNormal({faces[0]}), normalAt(model, 2),
                            std::string(c.name) + " vertex 2");
            expectBitsEqual(smoothedNormal({faces[1]}), normalAt(model, 3),
                            std::string(c.name) + " vertex 3");
        } else {
            for (unsigned int k = 0; k < 6; ++k) {
                const Vector3 n = normalAt(model, k);
                const Vector3& face = faces[k / 3];
                EXPECT_NEAR(n.x, face.x, 1e-7f) << c.name << " vertex " << k;
                EXPECT_NEAR(n.y, face.y, 1e-7f) << c.name << " vertex " << k;
                EXPECT_NEAR(n.z, face.z, 1e-7f) << c.name << " vertex " << k;
            }
        }
    }
}

TEST(NormalSmoothingTest, FlatQuadBecomesFourVerticesWithTheQuadNormal) {
    struct Case {
        float angle;
        std::vector<unsigned int> indices;
    };
    // At 0 degrees the limit is cos 0 = 1, and equal normals are not strictly above it.
    const Case cases[] = {{1.0f, {0, 1, 2, 2, 3, 0}},
                          {45.0f, {0, 1, 2, 2, 3, 0}},
                          {180.0f, {0, 1, 2, 2, 3, 0}},
                          {0.0f, {0, 1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        ObjModel model = readModel("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
        model.smoothNormals(c.angle);
        EXPECT_EQ(allIndices(model), c.indices) << c.angle;
        const int vertexCount =
            static_cast<int>(*std::max_element(c.indices.begin(), c.indices.end())) + 1;
        ASSERT_EQ(model.getVertexCount(), vertexCount) << c.angle;
        ASSERT_EQ(model.getNormalCount(), vertexCount) << c.angle;
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const unsigned int quadCorner[] = {0, 1, 2, 2, 3, 0};
        for (int k = 0; k < vertexCount; ++k) {
            const unsigned int corner =
                vertexCount == 4 ? static_cast<unsigned int>(k) : quadCorner[k];
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(model.getVertices()[3 * k + i], positions[3 * corner + i])
                    << c.angle << " vertex " << k;
                EXPECT_EQ(model.getNormals()[3 * k + i], i == 2 ? 1.0f : 0.0f)
                    << c.angle << " vertex " << k;
            }
        }
    }
}

// Triangles around the origin, each tilted about the x axis by its own angle and otherwise
// sharing no position: the origin has one corner per triangle, in triangle order.
std::string fanAroundOrigin(const std::vector<double>& tiltDegrees) {
    std::string text = "v 0 0 0\n";
    for (size_t i = 0; i < tiltDegrees.size(); ++i) {
        const double r = tiltDegrees[i] * 3.14159265358979323846 / 180.0;
        const double scale = static_cast<double>(i + 1);
        text += "v " + std::to_string(scale) + " 0 0\n";
        text += "v 0 " + std::to_string(scale * std::cos(r)) + " " +
                std::to_string(scale * std::sin(r)) + "\n";
    }
    for (size_t i = 0; i < tiltDegrees.size(); ++i) {
        text += "f 1 " + std::to_string(2 * i + 2) + " " + std::to_string(2 * i + 3) + "\n";
    }
    return text;
}

TEST(NormalSmoothingTest, CornersAreComparedWithTheFirstCornerAtThePositionOnly) {
    // Tilts 0, 25, 50, 50 at 30 degrees: the 25 degree face joins the first; the two 50 degree
    // faces are 25 degrees from it and share a normal, yet each keeps a vertex of its own.
    ObjModel model = readModel(fanAroundOrigin({0.0, 25.0, 50.0, 50.0}));
    const std::vector<Vector3> faces = model.getFaceNormals();
    model.smoothNormals(30.0f);
    EXPECT_EQ(allIndices(model), (std::vector<unsigned int>{0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(model.getVertexCount(), 11);
    expectBitsEqual(smoothedNormal({faces[0], faces[1]}), normalAt(model, 0), "origin");
    expectBitsEqual(faces[2], normalAt(model, 5), "third face at the origin");
    expectBitsEqual(faces[3], normalAt(model, 8), "fourth face at the origin");
}

TEST(NormalSmoothingTest, CosineLimitUsesItsOwnDegreeFactor) {
    // Faces meeting at about 120 degrees, where one step of the degree factor moves the cosine
    // by many steps. Find the angles at which the factor 0.0174532887 and the float nearest to
    // pi/180 disagree: there the faces must stay apart.
    ObjModel probe = readModel(fanAroundOrigin({0.0, 120.0}));
    const std::vector<Vector3>& faces = probe.getFaceNormals();
    const double dot = static_cast<double>(faces[0].x) * faces[1].x +
                       static_cast<double>(faces[0].y) * faces[1].y +
                       static_cast<double>(faces[0].z) * faces[1].z;
    const float factor = 0.0174532887f;
    const float nearest = 0.0174532924f;
    auto mergesWith = [&](float angle, float degreeFactor) {
        return dot > std::cos(angle * degreeFactor);
    };
    float apart = std::acos(static_cast<float>(dot)) * 57.29578f;
    for (int step = 0; step < 200; ++step) {
        apart = std::nextafter(apart, 0.0f);
    }
    for (int step = 0; step < 400 && !(mergesWith(apart, nearest) && !mergesWith(apart, factor));
         ++step) {
        apart = std::nextafter(apart, 200.0f);
    }
    ASSERT_TRUE(mergesWith(apart, nearest) && !mergesWith(apart, factor)) << apart;
    float joined = apart;
    while (!mergesWith(joined, factor)) {
        joined = std::nextafter(joined, 200.0f);
    }

    struct Case {
        const char* name;
        float angle;
        int vertexCount;
    };
    const Case cases[] = {{"limit not above the dot product", apart, 6},
                          {"next angle that passes", joined, 5}};
    for (const Case& c : cases) {
        ObjModel model = readModel(fanAroundOrigin({0.0, 120.0}));
        model.smoothNormals(c.angle);
        EXPECT_EQ(model.getVertexCount(), c.vertexCount) << c.name << " at " << c.angle;
    }
}

// Two triangles of a unit square, the second written with its own "v" lines at the first's
// positions (v5 = v1, v6 = v3); the texture-coordinate lines are chosen per case.
std::string splitSquare(const std::string& texCoordLines, const std::string& faces) {
    return "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 0\nv 1 1 0\nvn 0 0 1\n" + texCoordLines +
           faces;
}

TEST(VertexMergingTest, MergesVerticesEqualInPositionNormalAndTexCoord) {
    struct Case {
        const char* name;
        std::string obj;
        std::vector<unsigned int> indices;
        int texCoordCount;
    };
    const Case cases[] = {
        {"equal normals, no texture coordinates",
         splitSquare("", "f 1//1 2//1 3//1\nf 6//1 4//1 5//1\n"),
         {0, 1, 2, 2, 3, 0},
         0},
        {"equal texture coordinates too",
         splitSquare("vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n",
                     "f 1/1/1 2/2/1 3/3/1\nf 6/3/1 4/4/1 5/1/1\n"),
         {0, 1, 2, 2, 3, 0},
         4},
        {"different texture coordinates on every corner",
         splitSquare("vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0\nvt 0 0.5\n",
                     "f 1/1/1 2/2/1 3/3/1\nf 6/5/1 4/4/1 5/6/1\n"),
         {0, 1, 2, 3, 4, 5},
         6},
        {"different normals",
         splitSquare("vn 0 0 -1\n", "f 1//1 2//1 3//1\nf 6//2 4//1 5//2\n"),
         {0, 1, 2, 3, 4, 5},
         0},
        {"-0 meets 0",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -0 0 -0\nvn 0 0 1\n"
         "f 1//1 2//1 3//1\nf 3//1 4//1 5//1\n",
         {0, 1, 2, 2, 3, 0},
         0},
        {"a NaN position equals no other, not even itself",
         "v nan 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\nf 3//1 4//1 1//1\n",
         {0, 1, 2, 2, 3, 4},
         0},
    };
    for (const Case& c : cases) {
        ObjModel model = readModel(c.obj);
        model.mergeIdenticalVertices();
        EXPECT_EQ(allIndices(model), c.indices) << c.name;
        const unsigned int vertexCount = *std::max_element(c.indices.begin(), c.indices.end()) + 1;
        EXPECT_EQ(model.getVertexCount(), static_cast<int>(vertexCount)) << c.name;
        EXPECT_EQ(model.getNormalCount(), static_cast<int>(vertexCount)) << c.name;
        EXPECT_EQ(model.getTexCoordCount(),
                  c.texCoordCount == 0 ? 0 : static_cast<int>(vertexCount))
            << c.name;
    }
}

TEST(VertexMergingTest, KeepsTheFirstCornersValuesInCornerOrder) {
    // The vertex of "5/1/1" at (-0, 0, -0) merges into the one of "1/1/1" at (0, 0, 0), whose
    // corner comes first and whose values are kept. New vertices are numbered by their first
    // corners: v3, v1, v2, v4.
    ObjModel model = readModel(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 2 2 2\nv -0 0 -0\nvt 0.5 0.25\nvn 0 0 1\n"
        "f 3/1/1 1/1/1 2/1/1\nf 2/1/1 5/1/1 4/1/1\n");
    model.mergeIdenticalVertices();
    EXPECT_EQ(allIndices(model), (std::vector<unsigned int>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(model.getVertexCount(), 4);
    const float expected[] = {1, 1, 0, 0, 0, 0, 1, 0, 0, 2, 2, 2};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(model.getVertices()[i], expected[i]) << "float " << i;
    }
    EXPECT_FALSE(std::signbit(model.getVertices()[3])) << "the first corner's +0 is kept";
    ASSERT_EQ(model.getTexCoordCount(), 4);
    EXPECT_EQ(model.getTexCoords()[6], 0.5f);
    EXPECT_EQ(model.getTexCoords()[7], 0.75f);
}

// Each corner's texture coordinate, in corner order.
std::vector<float> cornerTexCoords(const ObjModel& model) {
    std::vector<float> result;
    for (unsigned int k : allIndices(model)) {
        if (static_cast<int>(k) < model.getTexCoordCount()) {
            result.insert(result.end(), model.getTexCoords() + 2 * k,
                          model.getTexCoords() + 2 * k + 2);
        }
    }
    return result;
}

TEST(NormalSmoothingTest, TextureSeamsStayApartWhileTheirCornersShareTheNormal) {
    // Two flat quads sharing the edge from v2 to v3, each with its own texture coordinates on it:
    // the corners at v2 and v3 share the normal (0, 0, 1) but keep their own coordinates.
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\nf 2/1 5/2 6/3 3/4\n";
    for (bool smooth : {true, false}) {
        ObjModel model = readModel(obj);
        const std::vector<float> before = cornerTexCoords(model);
        ASSERT_EQ(before.size(), 24u);
        if (smooth) {
            model.smoothNormals(30.0f);
        } else {
            model.mergeIdenticalVertices();
        }
        EXPECT_EQ(cornerTexCoords(model), before) << smooth;
        EXPECT_EQ(allIndices(model),
                  (std::vector<unsigned int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}))
            << smooth;
        ASSERT_EQ(model.getNormalCount(), 8) << smooth;
        for (unsigned int k = 0; k < 8; ++k) {
            expectBitsEqual(Vector3(0, 0, 1), normalAt(model, k),
                            "vertex " + std::to_string(k) + (smooth ? " smoothed" : " merged"));
        }
    }
}

TEST(NormalSmoothingTest, TrianglesWithoutAreaTakeTheirPositionsNormal) {
    // The folded pair after a triangle without area on its shared edge: the edge still merges
    // the two faces, and the corners of the flat triangle take the merged normal. A flat
    // triangle alone at its positions gives its corners +z.
    ObjModel model = readModel("v 0 0 0\nv 0 1 0\nv -1 0 0\nv " + std::to_string(std::cos(0.349)) +
                               " 0 " + std::to_string(std::sin(0.349)) +
                               "\nv 5 5 5\nv 6 6 6\nf 1 2 1\nf 1 2 3\nf 2 1 4\nf 5 6 5\n");
    const std::vector<Vector3> faces = model.getFaceNormals();
    ASSERT_FALSE(isFinite(faces[0]));
    model.smoothNormals(30.0f);
    EXPECT_EQ(allIndices(model), (std::vector<unsigned int>{0, 1, 0, 0, 1, 2, 1, 0, 3, 4, 5, 6}));
    const Vector3 both = smoothedNormal({faces[1], faces[2]});
    expectBitsEqual(both, normalAt(model, 0), "first shared position");
    expectBitsEqual(both, normalAt(model, 1), "second shared position");
    for (unsigned int k = 4; k < 7; ++k) {
        expectBitsEqual(Vector3(0, 0, 1), normalAt(model, k), "flat triangle alone");
    }
}

TEST(NormalSmoothingTest, EmptyModelStaysEmpty) {
    for (bool smooth : {true, false}) {
        ObjModel model;
        if (smooth) {
            model.smoothNormals(30.0f);
        } else {
            model.mergeIdenticalVertices();
        }
        EXPECT_EQ(model.getVertexCount(), 0) << smooth;
        EXPECT_EQ(model.getNormalCount(), 0) << smooth;
        EXPECT_EQ(model.getTexCoordCount(), 0) << smooth;
        EXPECT_EQ(model.getTriangleCount(), 0) << smooth;
        EXPECT_EQ(model.getGroupCount(), 0) << smooth;
        EXPECT_EQ(model.getInterleavedVertices(), nullptr) << smooth;
    }
}

// Corner positions of each group's triangles: what the group ranges must keep covering.
std::vector<std::vector<float>> groupCornerPositions(const ObjModel& model) {
    std::vector<std::vector<float>> result;
    for (int g = 0; g < model.getGroupCount(); ++g) {
        std::vector<float> positions;
        for (int i = 0; i < model.getIndexCount(g); ++i) {
            const Vector3 p = vertexAt(model, model.getIndices(g)[i]);
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
        result.push_back(positions);
    }
    return result;
}

TEST(NormalSmoothingTest, GroupRangesCoverTheSameTrianglesAfterEitherOperation) {
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nvn 0 0 1\n"
        "g first\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n"
        "g second\nf 1 2 5\nf 2 3 5\nf 3 4 5\n";
    for (bool smooth : {true, false}) {
        ObjModel model = readModel(obj);
        const std::vector<ObjGroup> groups = model.getGroups();
        const auto positions = groupCornerPositions(model);
        if (smooth) {
            model.smoothNormals(60.0f);
        } else {
            model.mergeIdenticalVertices();
        }
        ASSERT_EQ(model.getGroupCount(), 2) << smooth;
        for (size_t g = 0; g < 2; ++g) {
            EXPECT_EQ(model.getGroups()[g].name, groups[g].name) << smooth;
            EXPECT_EQ(model.getGroups()[g].indexOffset, groups[g].indexOffset) << smooth;
            EXPECT_EQ(model.getGroups()[g].indexCount, groups[g].indexCount) << smooth;
        }
        EXPECT_EQ(groupCornerPositions(model), positions) << smooth;
    }
}

TEST(NormalSmoothingTest, BothOperationsDropTheCachedInterleavedArray) {
    struct Case {
        const char* name;
        bool smooth;
        int vertexCount;
    };
    // Smoothing at 10 degrees splits the folded pair's four vertices into six; merging joins
    // the vertices of "1//1" and "1//2", so that (1,0,0) moves from vertex 2 to vertex 1.
    const Case cases[] = {{"smoothNormals", true, 6}, {"mergeIdenticalVertices", false, 3}};
    for (const Case& c : cases) {
        ObjModel model = readModel(c.smooth ? foldedPair(20.0)
                                            : "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nvn 0 0 1\n"
                                              "f 1//1 1//2 2//1\nf 2//1 3//1 1//1\n");
        ASSERT_NE(model.getInterleavedVertices(), nullptr) << c.name;
        if (c.smooth) {
            model.smoothNormals(10.0f);
        } else {
            model.mergeIdenticalVertices();
        }
        ASSERT_EQ(model.getVertexCount(), c.vertexCount) << c.name;
        const float* interleaved = model.getInterleavedVertices();
        ASSERT_EQ(model.getInterleavedStride(), 24) << c.name;
        for (int k = 0; k < c.vertexCount; ++k) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(interleaved[6 * k + i], model.getVertices()[3 * k + i]) << c.name << k;
                EXPECT_EQ(interleaved[6 * k + 3 + i], model.getNormals()[3 * k + i]) << c.name << k;
            }
        }
    }
}

TEST(NormalSmoothingTest, ModelsWithShortNormalOrTexCoordArraysStayInBounds) {
    // Files that mix corner forms: every vertex has a normal (its triangle's when its corner
    // names none) and, once any corner names one, a texture coordinate, which both operations
    // keep.
    struct Case {
        const char* name;
        std::string obj;
        int normalsBefore;
        int texCoordsBefore;
    };
    const Case cases[] = {
        {"corner of four parts", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1/1/1/1 2//1 3//1\n", 3,
         0},
        {"texture coordinates on some corners",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
         "f 2//1 4//1 3//1\n",
         6, 6},
    };
    for (const Case& c : cases) {
        for (bool smooth : {true, false}) {
            ObjModel model = readModel(c.obj);
            ASSERT_EQ(model.getNormalCount(), c.normalsBefore) << c.name;
            ASSERT_EQ(model.getTexCoordCount(), c.texCoordsBefore) << c.name;
            const int indexCount = static_cast<int>(allIndices(model).size());
            if (smooth) {
                model.smoothNormals(30.0f);
            } else {
                model.mergeIdenticalVertices();
            }
            const std::vector<unsigned int> indices = allIndices(model);
            EXPECT_EQ(static_cast<int>(indices.size()), indexCount) << c.name << smooth;
            EXPECT_EQ(model.getNormalCount(), model.getVertexCount()) << c.name << smooth;
            EXPECT_EQ(model.getTexCoordCount(), c.texCoordsBefore == 0 ? 0 : model.getVertexCount())
                << c.name << smooth;
            for (unsigned int k : indices) {
                EXPECT_LT(static_cast<int>(k), model.getVertexCount()) << c.name << smooth;
            }
        }
    }
}

struct CornerMesh {
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<unsigned int> indices;
};

// Two transcriptions of both operations for checking the hash-based implementation on random
// meshes: one comparing every pair of corners, and the map-based algorithm it replaced. Both
// expand the mesh into one record per corner and decide each corner's representative, the corner
// whose vertex it will share.
struct ExpandedCorners {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;  // empty unless every corner has one
    std::vector<size_t> representatives;
};

// Each corner's position, its vertex's normal (its face's when smoothing, or when the vertex has
// none: then +z for a face without area) and its vertex's texture coordinate.
ExpandedCorners expandCorners(const ObjModel& model, bool smooth) {
    const std::vector<unsigned int> indices = allIndices(model);
    const std::vector<Vector3>& faces = model.getFaceNormals();
    const size_t normalCount = static_cast<size_t>(model.getNormalCount());
    const size_t texCoordCount = static_cast<size_t>(model.getTexCoordCount());
    ExpandedCorners corners;
    for (size_t c = 0; c < indices.size(); ++c) {
        const unsigned int k = indices[c];
        corners.positions.push_back(vertexAt(model, k));
        const Vector3& face = faces[c / 3];
        const bool faceHasDirection = isFinite(face) && (face.x != 0 || face.y != 0 || face.z != 0);
        if (!smooth && k < normalCount) {
            corners.normals.push_back(normalAt(model, k));
        } else {
            corners.normals.push_back(smooth || faceHasDirection ? face : Vector3(0, 0, 1));
        }
        if (k < texCoordCount) {
            corners.texCoords.emplace_back(model.getTexCoords()[2 * k],
                                           model.getTexCoords()[2 * k + 1]);
        }
        corners.representatives.push_back(c);
    }
    if (corners.texCoords.size() != indices.size()) {
        corners.texCoords.clear();
    }
    return corners;
}

// The corners at one position, in ascending order, compared with the first whose triangle has an
// area: the others whose faces meet its face within the limit, and those of triangles without
// area, take the normalised sum of the merged faces (the first's face when they cancel out). Of
// these, each corner shares the vertex of the first one with an equal texture coordinate. A
// position without a triangle with area gives its corners +z.
void smoothPosition(const std::vector<size_t>& group, const std::vector<Vector3>& faces,
                    float cosLimit, ExpandedCorners& corners) {
    auto hasArea = [&](size_t c) {
        const Vector3& n = faces[c / 3];
        return isFinite(n) && (n.x != 0 || n.y != 0 || n.z != 0);
    };
    const auto found = std::find_if(group.begin(), group.end(), hasArea);
    if (found == group.end()) {
        for (size_t c : group) {
            corners.normals[c] = Vector3(0, 0, 1);
        }
        return;
    }
    const size_t f = *found;
    const Vector3& first = faces[f / 3];
    std::vector<Vector3> merged{first};
    std::vector<size_t> sharing;
    for (size_t c : group) {
        const Vector3& normal = faces[c / 3];
        const double dot = static_cast<double>(first.x) * normal.x +
                           static_cast<double>(first.y) * normal.y +
                           static_cast<double>(first.z) * normal.z;
        if (c == f || !hasArea(c)) {
            sharing.push_back(c);
        } else if (dot > cosLimit) {
            sharing.push_back(c);
            merged.push_back(normal);
        }
    }
    Vector3 smoothed = smoothedNormal(merged);
    if (!isFinite(smoothed)) {
        smoothed = smoothedNormal({first});
    }
    const bool withTexCoords = !corners.texCoords.empty();
    for (size_t i = 0; i < sharing.size(); ++i) {
        const size_t c = sharing[i];
        corners.normals[c] = smoothed;
        for (size_t j = 0; j < i; ++j) {
            const size_t earlier = sharing[j];
            if (!withTexCoords || corners.texCoords[earlier] == corners.texCoords[c]) {
                corners.representatives[c] = corners.representatives[earlier];
                break;
            }
        }
    }
}

// The corners at one position compared pair by pair: a corner not yet mapped joins the first
// earlier corner with the same normal and texture coordinate.
void mergePositionPairwise(const std::vector<size_t>& group, ExpandedCorners& corners) {
    const bool withTexCoords = !corners.texCoords.empty();
    for (size_t p = 0; p < group.size(); ++p) {
        for (size_t w = p + 1; w < group.size(); ++w) {
            const size_t u = group[p];
            const size_t v = group[w];
            if (corners.normals[v] == corners.normals[u] &&
                (!withTexCoords || corners.texCoords[v] == corners.texCoords[u]) &&
                corners.representatives[v] == v) {
                corners.representatives[v] = u;
            }
        }
    }
}

// New vertices in the order of their representatives, which come before the corners they
// stand for.
CornerMesh rebuildFromCorners(const ExpandedCorners& corners) {
    const bool withTexCoords = !corners.texCoords.empty();
    CornerMesh mesh;
    std::vector<unsigned int> vertexOf(corners.positions.size());
    for (size_t c = 0; c < corners.positions.size(); ++c) {
        if (corners.representatives[c] != c) {
            vertexOf[c] = vertexOf[corners.representatives[c]];
            mesh.indices.push_back(vertexOf[c]);
            continue;
        }
        const Vector3& p = corners.positions[c];
        const Vector3& n = corners.normals[c];
        mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
        mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
        if (withTexCoords) {
            mesh.texCoords.insert(mesh.texCoords.end(),
                                  {corners.texCoords[c].x, corners.texCoords[c].y});
        }
        vertexOf[c] = static_cast<unsigned int>(mesh.vertices.size() / 3 - 1);
        mesh.indices.push_back(vertexOf[c]);
    }
    return mesh;
}

const float DEGREE_FACTOR = 0.0174532887f;

// Positions are equal when every coordinate compares equal; each corner's group is found by
// comparing it with every other corner.
CornerMesh referenceRebuild(const ObjModel& model, bool smooth, float angleDegrees) {
    ExpandedCorners corners = expandCorners(model, smooth);
    const std::vector<Vector3>& positions = corners.positions;
    const float cosLimit = std::cos(angleDegrees * DEGREE_FACTOR);
    for (size_t f = 0; f < positions.size(); ++f) {
        if (std::find(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(f),
                      positions[f]) != positions.begin() + static_cast<std::ptrdiff_t>(f)) {
            continue;
        }
        std::vector<size_t> group{f};
        for (size_t m = f + 1; m < positions.size(); ++m) {
            if (positions[m] == positions[f]) {
                group.push_back(m);
            }
        }
        if (smooth) {
            smoothPosition(group, model.getFaceNormals(), cosLimit, corners);
        } else {
            mergePositionPairwise(group, corners);
        }
    }
    return rebuildFromCorners(corners);
}

// Equal floats by bits, except that any NaN equals any NaN.
bool sameFloats(const std::vector<float>& a, const float* b, size_t count) {
    if (a.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const bool bothNaN = std::isnan(a[i]) && std::isnan(b[i]);
        if (!bothNaN && std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

void expectSameMesh(const CornerMesh& expected, const ObjModel& model, const std::string& row) {
    EXPECT_EQ(allIndices(model), expected.indices) << row;
    EXPECT_TRUE(sameFloats(expected.vertices, model.getVertices(),
                           3 * static_cast<size_t>(model.getVertexCount())))
        << row;
    EXPECT_TRUE(sameFloats(expected.normals, model.getNormals(),
                           3 * static_cast<size_t>(model.getNormalCount())))
        << row;
    EXPECT_TRUE(sameFloats(expected.texCoords, model.getTexCoords(),
                           2 * static_cast<size_t>(model.getTexCoordCount())))
        << row;
}

// A random mesh whose coordinates come from a few values, -0 and NaN among them, so that many
// corners share positions, normals and texture coordinates.
std::string randomMesh(std::mt19937& random) {
    const char* coordinates[] = {"0", "-0", "1", "0.5", "nan", "2"};
    auto pick = [&](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    std::string text;
    const size_t positions = 4 + pick(8);
    for (size_t i = 0; i < positions; ++i) {
        text += std::string("v ") + coordinates[pick(6)] + " " + coordinates[pick(6)] + " " +
                coordinates[pick(6)] + "\n";
    }
    text += "vn 0 0 1\nvn 0 1 0\nvn 0 0.8 0.6\nvt 0 0\nvt 1 0\nvt nan 0\n";
    const size_t triangles = 1 + pick(30);
    for (size_t t = 0; t < triangles; ++t) {
        text += "f";
        for (int corner = 0; corner < 3; ++corner) {
            text += " " + std::to_string(1 + pick(positions)) + "/" + std::to_string(1 + pick(3)) +
                    "/" + std::to_string(1 + pick(3));
        }
        text += "\n";
    }
    return text;
}

TEST(NormalSmoothingTest, MatchesThePairwiseAlgorithmOnRandomMeshes) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        const std::string obj = randomMesh(random);
        const bool smooth = round % 2 == 0;
        const float angle = smooth ? static_cast<float>(round % 7) * 30.0f : 0.0f;
        ObjModel model = readModel(obj);
        const CornerMesh expected = referenceRebuild(model, smooth, angle);
        if (smooth) {
            model.smoothNormals(angle);
        } else {
            model.mergeIdenticalVertices();
        }
        expectSameMesh(expected, model, obj);
    }
}

// The ordering of the map-based algorithm's multimap: x, then y, then z, with NaN after every
// number and all NaNs equivalent.
struct MapPositionLess {
    static bool coordinateLess(float a, float b) {
        if (std::isnan(a)) {
            return false;
        }
        if (std::isnan(b)) {
            return true;
        }
        return a < b;
    }
    bool operator()(const Vector3& a, const Vector3& b) const {
        if (coordinateLess(a.x, b.x)) {
            return true;
        }
        if (coordinateLess(b.x, a.x)) {
            return false;
        }
        if (coordinateLess(a.y, b.y)) {
            return true;
        }
        if (coordinateLess(b.y, a.y)) {
            return false;
        }
        return coordinateLess(a.z, b.z);
    }
};

// The map-based merge of one position: its corners sorted by normal and texture coordinate, then
// by corner number, each run of equal ones mapped to its first; corners with a NaN keep their
// own vertex.
void mergePositionSorted(const std::vector<size_t>& group, ExpandedCorners& corners) {
    const bool withTexCoords = !corners.texCoords.empty();
    std::vector<std::pair<std::array<float, 5>, size_t>> candidates;
    for (size_t c : group) {
        const Vector3& n = corners.normals[c];
        const Vector2 t = withTexCoords ? corners.texCoords[c] : Vector2(0, 0);
        const std::array<float, 5> attributes{n.x, n.y, n.z, t.x, t.y};
        if (!hasNaN(attributes.data(), attributes.size())) {
            candidates.emplace_back(attributes, c);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (candidates[i].first == candidates[i - 1].first) {
            corners.representatives[candidates[i].second] =
                corners.representatives[candidates[i - 1].second];
        }
    }
}

// The algorithm the hash-based implementation replaced: corner positions in an ordered
// multimap, walked in map order, the corners of each run of equal positions handled together.
CornerMesh mapTranscription(const ObjModel& model, bool smooth, float angleDegrees) {
    ExpandedCorners corners = expandCorners(model, smooth);
    std::multimap<Vector3, size_t, MapPositionLess> cornerMap;
    for (size_t c = 0; c < corners.positions.size(); ++c) {
        cornerMap.emplace(corners.positions[c], c);
    }
    const float cosLimit = std::cos(angleDegrees * DEGREE_FACTOR);
    for (auto entry = cornerMap.begin(); entry != cornerMap.end();) {
        const Vector3 position = entry->first;
        std::vector<size_t> group{entry->second};
        for (++entry; entry != cornerMap.end() && entry->first == position; ++entry) {
            group.push_back(entry->second);
        }
        if (smooth) {
            smoothPosition(group, model.getFaceNormals(), cosLimit, corners);
        } else {
            mergePositionSorted(group, corners);
        }
    }
    return rebuildFromCorners(corners);
}

// How the random meshes of one row are made.
struct RandomMeshShape {
    const char* name;
    size_t maxPositions;  // "v" lines: 2 to this many
    size_t maxTriangles;  // "f" lines: 1 to this many
    bool mixedForms;      // corners of every form: "v", "v/t", "v//n", "v/t/n" and four parts
};

// One face corner of the form numbered `form`: 0 "v", 1 "v/t", 2 "v//n", 3 "v/t/n", and 4 four
// parts, of which the reader keeps the position alone, so that the normals and texture
// coordinates fall out of step with the vertices.
std::string faceCorner(size_t form, size_t v, size_t t, size_t n) {
    std::string text = " " + std::to_string(v);
    if (form == 1 || form >= 3) {
        text += "/";
        text += std::to_string(t);
    }
    if (form == 2) {
        text += "/";
    }
    if (form >= 2) {
        text += "/";
        text += std::to_string(n);
    }
    if (form == 4) {
        text += "/1";
    }
    return text;
}

// Coordinates, normals and texture coordinates from a few values, -0 and NaN among them, so
// that many corners share them exactly or equal them only as numbers.
std::string randomShapedMesh(std::mt19937& random, const RandomMeshShape& shape) {
    const char* coordinates[] = {"0", "-0", "1", "0.5", "nan", "2", "-1"};
    auto pick = [&](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    std::string text;
    const size_t positions = 2 + pick(shape.maxPositions - 1);
    for (size_t i = 0; i < positions; ++i) {
        text += "v";
        for (int axis = 0; axis < 3; ++axis) {
            text += " ";
            text += coordinates[pick(7)];
        }
        text += "\n";
    }
    text += "vn 0 0 1\nvn -0 0 1\nvn 0 0.8 0.6\nvn nan 0 1\nvt 0 0\nvt -0 0\nvt 1 0\nvt nan 0\n";
    const size_t triangles = 1 + pick(shape.maxTriangles);
    for (size_t t = 0; t < triangles; ++t) {
        text += "f";
        for (int corner = 0; corner < 3; ++corner) {
            text += faceCorner(shape.mixedForms ? pick(5) : 3, 1 + pick(positions), 1 + pick(4),
                               1 + pick(4));
        }
        text += "\n";
    }
    return text;
}

TEST(NormalSmoothingTest, MatchesTheMapBasedAlgorithmOnRandomMeshes) {
    const RandomMeshShape shapes[] = {
        {"few positions, full corners", 8, 40, false},
        {"few positions, mixed corner forms", 8, 40, true},
        {"crowded positions", 4, 300, false},
        {"many positions, mixed corner forms", 200, 300, true},
    };
    const float angles[] = {0.0f, 1.0f, 29.5f, 30.0f, 45.0f, 90.0f, 179.0f, 180.0f, 360.0f};
    std::mt19937 random(20261222);
    for (const RandomMeshShape& shape : shapes) {
        for (int round = 0; round < 150; ++round) {
            const std::string obj = randomShapedMesh(random, shape);
            const bool smooth = round % 2 == 0;
            const float angle = angles[static_cast<size_t>(round / 2) % std::size(angles)];
            ObjModel model = readModel(obj);
            const CornerMesh expected = mapTranscription(model, smooth, angle);
            if (smooth) {
                model.smoothNormals(angle);
            } else {
                model.mergeIdenticalVertices();
            }
            std::string row = shape.name;
            row += smooth ? ", smoothNormals(" + std::to_string(angle) + "):\n" : ", merge:\n";
            row += obj;
            expectSameMesh(expected, model, row);
        }
    }
}

}  // namespace
