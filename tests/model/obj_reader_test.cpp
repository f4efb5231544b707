// The OBJ reader on small fixture files: corners, fans, normals, indices that count back from
// the lines above their face, line ends, byte-order marks, fields, groups and materials, bad
// indices and failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"

namespace {

// gtest builds a new fixture for each test, so a test starts with an empty model and a folder of
// its own. Inside a test the one model is read again for row after row, so a row's expectations
// also rest on a successful read replacing what the row before left.
class ObjReader : public ::testing::Test {
  protected:
    // Goes through a real file, so path handling and file reading are exercised along with
    // parsing. The path string is a temporary that lives until the end of the full expression,
    // which keeps its c_str() valid for the whole call to read. A name may hold a folder, as in
    // "data/bad.obj".
    bool readObj(const std::string& text, const std::string& name = "model.obj") {
        return model.read(folder.write(name, text).c_str());
    }

    // Copies floats 3k to 3k + 2, so vertexAt(3) is floats 9, 10 and 11. Here k is a vertex number
    // in the order vertices were made, not the number of a "v" line. There is no range check: k
    // must be below the vertex count.
    std::vector<float> vertexAt(int k) const {
        return {model.getVertices() + 3 * k, model.getVertices() + 3 * k + 3};
    }

    // Normals are stored in a list of their own, which can be longer than the vertex list when a
    // face mixes corners with and without normals. Entry k belongs to vertex k only where a test
    // has first made sure that the two lists run in step.
    std::vector<float> normalAt(int k) const {
        return {model.getNormals() + 3 * k, model.getNormals() + 3 * k + 3};
    }

    TempFolder folder;
    ObjModel model;
};

// A vector of floats lets gtest compare the three parts exactly and print them on failure. A NaN
// part would make two equal-looking lists differ, which is why tests of undefined normals use
// std::isnan instead.
std::vector<float> asList(const Vector3& v) { return {v.x, v.y, v.z}; }

// Crosses the two edges that leave a, so a counter-clockwise triangle in the plane z = 0 gives (0,
// 0, 1). Results are compared with the reader's for exact equality, so even a different order of
// the float operations here could change a last bit and fail a test. The corners must not lie on
// one line, or the length is zero.
Vector3 unitNormal(Vector3 a, Vector3 b, Vector3 c) {
    Vector3 n = (b - a).cross(c - a);
    return n * (1.0f / n.length());
}

// The fourth position is lifted to z = 1, so the quad 1 2 3 4 is not flat and its two triangles
// have different normals. No face in these tests names the fifth position, so a count of four
// vertices also shows that an unused "v" line makes no vertex.
const char* const SQUARE = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nv 0.5 2 0\n";

// The corners of the first triangle are all new, while the second adds only vertex 3. A vertex
// takes the normal of the triangle that made it, so vertices 0 and 2 keep the first normal
// although the second triangle uses them too.
TEST_F(ObjReader, QuadFansIntoTwoTrianglesEachGivingItsNewVerticesItsNormal) {
    ASSERT_TRUE(readObj(std::string(SQUARE) + "f 1 2 3 4\n"));
    EXPECT_EQ(indexList(model), (std::vector<unsigned int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(model.getVertexCount(), 4);
    ASSERT_EQ(model.getFaceNormals().size(), 2u);
    // The edges of the first triangle cross to (0, 0, 1). Those of the second are (-1, 0, 1) and
    // (-1, -1, 0), which cross to (1, -1, 1) before scaling, so a normal given to the wrong vertex
    // cannot pass unnoticed.
    const Vector3 first = unitNormal({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    const Vector3 second = unitNormal({1, 1, 0}, {0, 1, 1}, {0, 0, 0});
    EXPECT_EQ(asList(model.getFaceNormals()[0]), asList(first));
    EXPECT_EQ(asList(model.getFaceNormals()[1]), asList(second));
    // An assertion rather than an expectation, because the reads below index the normal list
    // without a range check.
    ASSERT_EQ(model.getNormalCount(), 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(normalAt(k), asList(first)) << "vertex " << k;
    }
    EXPECT_EQ(normalAt(3), asList(second));
}

// A polygon of n corners gives n - 2 triangles, here three from five. After the first triangle,
// each one is written as previous corner, next corner, first corner: 2 3 0, then 3 4 0. The test
// pins this rotation as well as the choice of triangles.
TEST_F(ObjReader, ConvexPolygonsFanAroundTheirFirstCorner) {
    ASSERT_TRUE(readObj("v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 3 1\nv -1 1 0\nf 1 2 3 4 5\n"));
    EXPECT_EQ(indexList(model), (std::vector<unsigned int>{0, 1, 2, 2, 3, 0, 3, 4, 0}));
    EXPECT_EQ(model.getFaceNormals().size(), 3u);
}

// Twice the signed area of the triangle (a, b, c) in the plane z = 0.
double doubleArea(const float* a, const float* b, const float* c) {
    // Positive when a, b, c turn counter-clockwise, negative when they turn clockwise, and zero
    // when they lie on one line. For (0, 0), (2, 0), (0, 2) it gives 2 * 2 - 0 * 0 = 4. Each
    // difference is taken in double, which keeps float rounding out of the small tolerances used
    // by the caller.
    return (double{b[0]} - a[0]) * (double{c[1]} - a[1]) -
           (double{b[1]} - a[1]) * (double{c[0]} - a[0]);
}

// Whether (x, y) lies inside the polygon, by the even-odd rule.
bool insidePolygon(const std::vector<float>& xy, double x, double y) {
    // Flips once for each edge that a ray from (x, y) towards larger x crosses, so an odd number
    // of crossings ends as true.
    bool inside = false;
    const size_t n = xy.size() / 2;
    // The index j trails i by one and starts at the last corner, so the first pass handles the
    // edge that closes the polygon.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // An edge counts only when one end is above y and the other is not. That makes a corner
        // shared by two edges count consistently, and it also guarantees that yj - yi is not zero
        // before the division is reached. The right-hand side is the x at which the edge meets the
        // height y.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

// The triangles of a polygon in the plane z = 0 keep its winding, lie inside it and cover it:
// their areas add up to its own.
void expectTrianglesCoverPolygon(const ObjModel& model, const std::vector<float>& xy) {
    // Needs the corners in counter-clockwise order, since a clockwise polygon would give a
    // negative area below. Three checks work together: no triangle is turned over, the centre of
    // each one with a real area is inside, and the areas add up. A gap or a triangle outside would
    // break at least one of them.
    const std::vector<unsigned int> indices = indexList(model);
    double polygonArea = 0;
    const size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // The shoelace sum, which is twice the signed area. For the L shape the edges contribute
        // 0, 0, 2, 1, 1 and 2, together 6 for an area of 3. It is not halved because doubleArea is
        // doubled as well.
        polygonArea += double{xy[2 * j]} * xy[2 * i + 1] - double{xy[2 * i]} * xy[2 * j + 1];
    }
    double triangleArea = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const float* a = model.getVertices() + 3 * indices[t];
        const float* b = model.getVertices() + 3 * indices[t + 1];
        const float* c = model.getVertices() + 3 * indices[t + 2];
        const double area = doubleArea(a, b, c);
        // Zero is allowed, because collinear or repeated corners can leave triangles with no area.
        // Only a clearly negative area means that the winding was lost.
        EXPECT_GE(area, -1e-9) << "triangle " << t / 3 << " turns the other way";
        triangleArea += std::fabs(area);
        // The centre of a flat triangle may lie exactly on an edge of the polygon, where the
        // even-odd rule can answer either way, so the inside check is kept for triangles with a
        // real area.
        if (area > 1e-9) {
            EXPECT_TRUE(insidePolygon(xy, (double{a[0]} + b[0] + c[0]) / 3,
                                      (double{a[1]} + b[1] + c[1]) / 3))
                << "triangle " << t / 3 << " lies outside";
        }
    }
    // The tolerance is wider than the one for a single triangle because it takes in the rounding
    // of the whole sum.
    EXPECT_NEAR(triangleArea, polygonArea, 1e-5);
}

// Each shape is read in three layouts, since a face whose lines all stand above it, one that must
// wait for later lines and one with relative indices all have to end in the same kind of cut. The
// rows cover reflex corners, corners in the middle of a straight edge, doubled corners and a
// polygon that crosses itself.
TEST_F(ObjReader, ConcavePolygonsAreCutIntoTrianglesInsideThem) {
    struct Row {
        const char* name;
        std::vector<float> xy;         // the corners in the plane z = 0, counter-clockwise
        std::vector<int> repeatAfter;  // corners written twice in a row
        bool simple;                   // not self-intersecting: the triangles cover it exactly
    };
    const std::vector<Row> rows = {
        {"L shape", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, {}, true},
        {"U shape", {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3}, {}, true},
        {"star",
         {0, -2,   0.5f,  -0.6f, 2,     -0.6f, 0.8f, 0.3f,  1.2f,  1.8f,
          0, 0.9f, -1.2f, 1.8f,  -0.8f, 0.3f,  -2,   -0.6f, -0.5f, -0.6f},
         {},
         true},
        {"collinear corners", {0, 0, 1, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 1}, {}, true},
        {"repeated corners", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, {2, 4}, true},
        {"bow-tie", {0, 0, 2, 2, 2, 0, 0, 2}, {}, false},
    };
    for (const Row& row : rows) {
        const size_t n = row.xy.size() / 2;
        std::string lines;
        for (size_t i = 0; i < n; ++i) {
            // std::to_string writes six decimals, which is enough for these coordinates to come
            // back as the same floats: 0.6f becomes "0.600000".
            lines.append("v ").append(std::to_string(row.xy[2 * i])).append(" ");
            lines.append(std::to_string(row.xy[2 * i + 1])).append(" 0\n");
        }
        // Plain indices, the same face before its lines, and indices counted back from them.
        std::string plain = "f";
        // With n lines directly above the face, the corner at zero-based place i is i - n. For six
        // corners they run from -6 to -1, naming the same lines as 1 to 6 in the plain face.
        std::string relative = "f";
        size_t corners = 0;
        for (size_t i = 0; i < n; ++i) {
            // The entries of repeatAfter are zero-based places. {2, 4} in a six-cornered shape
            // therefore writes "f 1 2 3 3 4 5 5 6".
            const int copies =
                std::count(row.repeatAfter.begin(), row.repeatAfter.end(), int(i)) ? 2 : 1;
            for (int c = 0; c < copies; ++c, ++corners) {
                plain += " " + std::to_string(i + 1);
                relative += " " + std::to_string(int(i) - int(n));
            }
        }
        plain += '\n';
        relative += '\n';
        // In the middle layout the face names lines that have not been read yet when it is met, so
        // it has to be finished later.
        const std::vector<std::pair<const char*, std::string>> files = {
            {"plain", lines + plain},
            {"before its lines", plain + lines},
            {"relative", lines + relative},
        };
        for (const auto& [fileName, text] : files) {
            SCOPED_TRACE(std::string(row.name) + ", " + fileName);
            ASSERT_TRUE(readObj(text)) << model.getErrorMessage();
            // Repeated corners are counted too: the eight written corners of the doubled L shape
            // give 3 * (8 - 2) = 18 indices. The bow-tie gets this check alone, as a polygon that
            // crosses itself has no plain area to cover.
            ASSERT_EQ(indexList(model).size(), 3 * (corners - 2));
            if (row.simple) {
                expectTrianglesCoverPolygon(model, row.xy);
            }
        }
    }
}

TEST_F(ObjReader, FaceWithFewerThanThreeCornersAddsNothing) {
    // Kept, its two indices would pair with the next face's first corner as a triangle that
    // is in no face, and put every later triangle out of step.
    ASSERT_TRUE(readObj(std::string(SQUARE) + "f 1 2\nf 2 3 4\nf 1\n"));
    // The good face names positions 2, 3 and 4, yet its vertices are 0, 1 and 2. Position 1, named
    // only by the two short faces, therefore made no vertex at all.
    EXPECT_EQ(indexList(model), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(model.getVertexCount(), 3);
    EXPECT_EQ(model.getFaceNormals().size(), 1u);
    EXPECT_EQ(model.getNormalCount(), 3);
    ASSERT_EQ(model.getGroupCount(), 1);
    EXPECT_EQ(model.getIndexCount(0), 3);
}

// Vertices are shared by the written text of a corner, not by the values it leads to. A change
// that compared resolved indices instead would merge vertices that these rows expect to stay
// apart.
TEST_F(ObjReader, EachDistinctCornerTextMakesOneVertex) {
    struct Row {
        const char* name;
        const char* faces;
        std::vector<unsigned int> indices;
        int vertices;
    };
    // In the counted-back row there are four "v" lines, so -4 names the first line just as 1 does,
    // but it is another text and becomes vertex 3. Corners 2 and 3 are repeated as written and
    // keep vertices 1 and 2, which gives 3, 1, 2 for the second face.
    const std::vector<Row> rows = {
        {"same text twice", "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n", {0, 1, 2, 0, 2, 3}, 4},
        {"same position, other normal",
         "f 1//1 2//1 3//1\nf 1//2 2//1 3//1\n",
         {0, 1, 2, 3, 1, 2},
         4},
        {"leading zero is another text", "f 1 2 3\nf 01 2 3\n", {0, 1, 2, 3, 1, 2}, 4},
        {"counted back is another text", "f 1 2 3\nf -4 2 3\n", {0, 1, 2, 3, 1, 2}, 4},
        {"repeated within one face", "f 1 2 1\n", {0, 1, 0}, 2},
    };
    const std::string lists =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
        "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 1 1 1\n";
    for (const Row& row : rows) {
        ASSERT_TRUE(readObj(lists + row.faces)) << row.name << ": " << model.getErrorMessage();
        EXPECT_EQ(indexList(model), row.indices) << row.name;
        EXPECT_EQ(model.getVertexCount(), row.vertices) << row.name;
    }
}

TEST_F(ObjReader, CornerFormsTakeTheirTextureCoordinatesAndNormals) {
    struct Row {
        const char* name;
        const char* face;
        std::vector<float> normals;
        std::vector<float> texCoords;
    };
    // Three positions in the plane z = 0, so the face normal is (0, 0, 1).
    const std::vector<Row> rows = {
        {"v", "f 1 2 3", {0, 0, 1, 0, 0, 1, 0, 0, 1}, {}},
        {"v/t",
         "f 1/2 2/1 3/1",
         {0, 0, 1, 0, 0, 1, 0, 0, 1},
         {0.5f, 0.75f, 0.25f, 0.5f, 0.25f, 0.5f}},
        {"v//n", "f 1//2 2//1 3//1", {0, 1, 0, 1, 0, 0, 1, 0, 0}, {}},
        {"v/t/n",
         "f 1/1/2 2/2/1 3/1/1",
         {0, 1, 0, 1, 0, 0, 1, 0, 0},
         {0.25f, 0.5f, 0.5f, 0.75f, 0.25f, 0.5f}},
        // "/1/2/" is the v/t form, which takes the triangle's normal; "2//1" takes the file's
        // (0, 0) as its texture coordinate.
        {"empty parts vanish",
         "f /1/2/ 2//1 3/1/1",
         {0, 0, 1, 1, 0, 0, 1, 0, 0},
         {0.5f, 0.75f, 0, 1, 0.25f, 0.5f}},
    };
    const std::string lists =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.5\nvt 0.5 0.25\nvn 3 0 0\nvn 0 2 0\n";
    for (const Row& row : rows) {
        ASSERT_TRUE(readObj(lists + row.face + "\n"))
            << row.name << ": " << model.getErrorMessage();
        EXPECT_EQ(model.getVertexCount(), 3) << row.name;
        EXPECT_EQ(normalList(model), row.normals) << row.name;
        EXPECT_EQ(texCoordList(model), row.texCoords) << row.name;
    }
}

TEST_F(ObjReader, CornerOfFourPartsTakesOnlyItsPosition) {
    ASSERT_TRUE(
        readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1/1 2/1/1/1 3/1/1/1\n"));
    EXPECT_EQ(vertexList(model), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(model.getTexCoordCount(), 0);
    ASSERT_EQ(model.getFaceNormals().size(), 1u);
    // The triangle's slots keep their starting positions, all at the origin, so it has no area
    // and its vertices take +z.
    EXPECT_TRUE(std::isnan(model.getFaceNormals()[0].x));
    EXPECT_EQ(normalList(model), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST_F(ObjReader, CornerWithoutNormalTakesItsTrianglesNormalAndNoOtherCornerDoes) {
    // Only the first corner lacks a normal: it takes the first triangle's, and the other
    // vertices keep their own, one normal per vertex.
    ASSERT_TRUE(readObj(std::string(SQUARE) + "vn 1 0 0\nf 1 2//1 3//1 4//1\n"));
    EXPECT_EQ(model.getVertexCount(), 4);
    ASSERT_EQ(model.getNormalCount(), 4);
    EXPECT_EQ(normalAt(0), asList(model.getFaceNormals()[0]));
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(normalAt(k), (std::vector<float>{1, 0, 0})) << "vertex " << k;
    }
}

// At the face, three positions have been read, so -1 is the line with x = 3. Counting from the end
// of the file would give x = 4 for the first corner, which is what the last line is there to show.
TEST_F(ObjReader, NegativeIndicesCountBackFromTheLinesAboveTheFace) {
    ASSERT_TRUE(readObj("v 1 0 0\nv 2 0 0\nv 3 0 0\nf -1 -2 -3\nv 4 0 0\n"));
    EXPECT_EQ(vertexList(model), (std::vector<float>{3, 0, 0, 2, 0, 0, 1, 0, 0}));
}

// Both objects contain exactly the same corner texts. The second must still get vertices of its
// own, because by then -4 names position 5 instead of position 1.
TEST_F(ObjReader, ObjectsWrittenWithRelativeIndicesEachUseTheirOwnLines) {
    // Two objects, each its lines and then its faces with indices counted back from them.
    const std::string object =
        "v 0 0 Z\nv 1 0 Z\nv 1 1 Z\nv 0 1 Z\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 Z\n"
        "g objectZ\nf -4/-4/-1 -3/-3/-1 -2/-2/-1 -1/-1/-1\n";
    std::string text;
    for (const char* z : {"1", "2"}) {
        std::string copy = object;
        // Each Z is replaced where it was found, and the next search may start at that same place
        // because a digit now stands there. The Z in the group name is replaced too, giving
        // object1 and object2.
        for (size_t at = copy.find('Z'); at != std::string::npos; at = copy.find('Z', at)) {
            copy.replace(at, 1, z);
        }
        text += copy;
    }
    ASSERT_TRUE(readObj(text)) << model.getErrorMessage();
    EXPECT_EQ(vertexList(model), (std::vector<float>{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
                                                     0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 2}));
    // The second number is stored as one minus the written value, so the corner texture coordinate
    // 0 0 appears as 0, 1.
    EXPECT_EQ(texCoordList(model),
              (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(indexList(model), (std::vector<unsigned int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    ASSERT_EQ(model.getGroupCount(), 2);
    EXPECT_EQ(model.getGroups()[1].name, "object2");
    // The first object's quad became two triangles, so the second group starts after six indices.
    EXPECT_EQ(model.getGroups()[1].indexOffset, 6);
    EXPECT_EQ(model.boundingBoxToString(), "(0.000, 0.000, 1.000) - (1.000, 1.000, 2.000)");
}

// The text of a relative corner is not enough to recognise a vertex, as its meaning shifts
// whenever a line of a kind it counts is added. The reader must share on the text together with
// the lines it resolves to.
TEST_F(ObjReader, SameRelativeTextIsOneVertexOnlyWhileItNamesTheSameLines) {
    struct Row {
        const char* name;
        const char* text;
        std::vector<unsigned int> indices;
        std::vector<float> vertices;
    };
    // In the second row -1 first means position 3. After the extra line it means position 4, and
    // -2 and -3 become 3 and 2, so the second face reads x = 4, 3, 2 from three new vertices. In
    // the third row only the meaning of the normal changes, which is enough to make 1//-1 a new
    // vertex.
    const std::vector<Row> rows = {
        {"same lines",
         "v 1 0 0\nv 2 0 0\nv 3 0 0\nf -3 -2 -1\nf -1 -2 -3\n",
         {0, 1, 2, 2, 1, 0},
         {1, 0, 0, 2, 0, 0, 3, 0, 0}},
        {"a line between",
         "v 1 0 0\nv 2 0 0\nv 3 0 0\nf -3 -2 -1\nv 4 0 0\nf -1 -2 -3\n",
         {0, 1, 2, 3, 4, 5},
         {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 3, 0, 0, 2, 0, 0}},
        {"only the normal moves",
         "v 1 0 0\nv 2 0 0\nv 3 0 0\nvn 1 0 0\nf 1//-1 2//-1 3//-1\nvn 0 1 0\nf 1//-1 2//1 3//1\n",
         {0, 1, 2, 3, 4, 5},
         {1, 0, 0, 2, 0, 0, 3, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}},
        {"another text for the same line is another vertex",
         "v 1 0 0\nv 2 0 0\nv 3 0 0\nf -3 -2 -1\nf 1 2 3\n",
         {0, 1, 2, 3, 4, 5},
         {1, 0, 0, 2, 0, 0, 3, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(readObj(row.text)) << row.name << ": " << model.getErrorMessage();
        EXPECT_EQ(indexList(model), row.indices) << row.name;
        EXPECT_EQ(vertexList(model), row.vertices) << row.name;
    }
}

TEST_F(ObjReader, RelativeIndicesAfterAllTheirLinesReadAsTheLinesTheyName) {
    // Every face stands after the last line of each kind, so -n names line count + 1 - n of the
    // whole file: the model equals the one of the same file with each index written positive.
    std::string lists;
    // Twelve positions and twelve texture coordinates, but only six normals, one for each even i.
    // The unequal counts expose a reader that counts every kind of index back from the same total.
    for (int i = 0; i < 12; ++i) {
        lists += "v " + std::to_string(i % 5) + " " + std::to_string(i * i % 7) + " " +
                 std::to_string(i % 3) + "\nvt 0." + std::to_string(i) + " 0.5\n";
        if (i % 2 == 0) {
            lists += "vn " + std::to_string(i) + " 1 0\n";
        }
    }
    // Three triples occur twice: 1 1 1, 2 3 1 and 5 4 2. The repeats test that both spellings
    // share vertices in the same places.
    const int corners[][3] = {{1, 1, 1}, {2, 3, 1}, {5, 4, 2}, {7, 7, 3},  {12, 1, 6}, {3, 3, 4},
                              {1, 1, 1}, {9, 2, 5}, {5, 4, 2}, {4, 12, 6}, {2, 3, 1},  {6, 5, 3}};
    std::string relative = lists + "g G\n";
    std::string absolute = lists + "g G\n";
    for (size_t c = 0; c < std::size(corners); ++c) {
        // Starts a new face at every fourth corner, so the twelve corners form three quads. The
        // first face follows the group line directly, while the later ones have to end the line
        // before them.
        const char* start = c % 4 == 0 ? (c == 0 ? "f" : "\nf") : "";
        const int* k = corners[c];
        // With twelve lines, index k is written as k - 13, and with six normals as k - 7. The
        // triple 5 4 2 becomes -8/-9/-5.
        relative += std::string(start) + " " + std::to_string(k[0] - 13) + "/" +
                    std::to_string(k[1] - 13) + "/" + std::to_string(k[2] - 7);
        absolute += std::string(start) + " " + std::to_string(k[0]) + "/" + std::to_string(k[1]) +
                    "/" + std::to_string(k[2]);
    }
    ASSERT_TRUE(readObj(absolute + "\n")) << model.getErrorMessage();
    // The snapshot has to be taken before the next read, which overwrites the same model.
    const ModelSnapshot expected(model);
    ASSERT_TRUE(readObj(relative + "\n")) << model.getErrorMessage();
    EXPECT_TRUE(ModelSnapshot(model) == expected);
    EXPECT_EQ(model.getVertexCount(), 9) << "three corners repeat";
}

// One face that names a later line makes the statements after it wait as well. If they were
// carried out at once, group C would be opened ahead of B's face and the vertex numbers would come
// out in another order.
TEST_F(ObjReader, StatementsKeepFileOrderAroundFacesThatNeedLaterLines) {
    ASSERT_TRUE(
        readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                "g A\nf 1 2 3\n"
                "g B\nf 1 2 5\n"  // names a line further down
                "g C\nf 1 3 2\nf -1 -2 -3\n"
                "v 0 0 1\nv 0 0 2\n"));
    const std::vector<ObjGroup>& groups = model.getGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "A");
    EXPECT_EQ(groups[1].name, "B");
    EXPECT_EQ(groups[2].name, "C");
    EXPECT_EQ(groups[1].indexOffset, 3);
    EXPECT_EQ(groups[2].indexOffset, 6);
    EXPECT_EQ(groups[2].indexCount, 6);
    // Group A makes vertices 0 to 2. The face in B reuses two of them and makes vertex 3 from
    // position 5. The first face in C adds nothing new, and its second face uses relative texts,
    // so it makes 4, 5 and 6.
    EXPECT_EQ(indexList(model), (std::vector<unsigned int>{0, 1, 2, 0, 1, 3, 0, 2, 1, 4, 5, 6}));
    // The last face waits with the others but still counts back from the three lines above it.
    EXPECT_EQ(vertexAt(3), (std::vector<float>{0, 0, 2}));
    EXPECT_EQ(vertexAt(4), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(vertexAt(5), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(vertexAt(6), (std::vector<float>{0, 0, 0}));
}

TEST_F(ObjReader, TextureCoordinatesAreTurnedAndNormalsNormalised) {
    ASSERT_TRUE(
        readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.25\nvn 0 0 2\nf 1/1/1 2/1/1 3/1/1\n"));
    // One stored pair per vertex, although the three corners name the same "vt" line: 0.25 0.25 is
    // copied three times as 0.25 0.75.
    EXPECT_EQ(texCoordList(model), (std::vector<float>{0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}));
    EXPECT_EQ(normalAt(0), (std::vector<float>{0, 0, 1}));
}

// Kept as written, on the short road for plain lines and the general one (tabs), on one thread
// and on several: a zero normal stays zero, the texture coordinate of a corner that names none is
// the file's (0, 0). The model remembers how the read that filled it kept them.
TEST_F(ObjReader, NormalsAndTextureCoordinatesKeptAsWrittenAreTheFilesValues) {
    struct Row {
        const char* name;
        const char* faces;
        std::vector<float> normals;
        std::vector<float> texCoords;
    };
    const std::vector<Row> rows = {
        {"each corner of all three parts",
         "f 1/1/1 2/2/2 3/2/3\n",
         {0, 0, 2, 3, 0, 0, 0, 0, 0},
         {0.25f, 0.25f, 0.5f, 1e-10f, 0.5f, 1e-10f}},
        {"corners of mixed forms",
         "f 1/1/1 2/2/2 3//3\n",
         {0, 0, 2, 3, 0, 0, 0, 0, 0},
         {0.25f, 0.25f, 0.5f, 1e-10f, 0, 0}},
    };
    const std::string lists =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.25\nvn 0 0 2\n"
        "\tvn 3\t0 0\nvt\t0.5 1e-10\nvn 0 0 0\n";
    for (const Row& row : rows) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::string(row.name) + ", threads " + std::to_string(threads));
            ObjModel kept;
            kept.setKeepValuesAsWritten(true);
            kept.setThreadCount(threads);
            kept.setReadBlockSize(threads == 1 ? 4096 : 16);
            ASSERT_TRUE(kept.read(folder.write("kept.obj", lists + row.faces).c_str()));
            EXPECT_TRUE(kept.hasTexCoordsAsWritten());
            EXPECT_EQ(normalList(kept), row.normals);
            EXPECT_EQ(texCoordList(kept), row.texCoords);
            kept.setKeepValuesAsWritten(false);
            EXPECT_TRUE(kept.hasTexCoordsAsWritten());
            ASSERT_TRUE(kept.read(folder.path("kept.obj").c_str()));
            EXPECT_FALSE(kept.hasTexCoordsAsWritten());
            EXPECT_EQ(texCoordList(kept)[1], 0.75f);
        }
    }
}

TEST_F(ObjReader, ZeroLengthNormalGivesWayToItsTrianglesNormal) {
    ASSERT_TRUE(readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 0\nf 1//1 2//1 3//1\n"));
    EXPECT_EQ(normalAt(0), (std::vector<float>{0, 0, 1}));
}

TEST_F(ObjReader, VertexLinesReadTheirFieldsLikeAtofBetweenSpacesAndTabs) {
    struct Row {
        const char* line;
        std::vector<float> vertex;  // the first vertex; 9 9 9 when the line is not a vertex
    };
    const std::vector<Row> rows = {
        {"v 1 2 3", {1, 2, 3}},   {"v   1  2   3   ", {1, 2, 3}},
        {"v 1 2 3 4", {1, 2, 3}}, {"v 1", {1, 0, 0}},
        {"v 1 abc 3", {1, 0, 3}}, {"v 1.5e1 -2.5 +.5x", {15, -2.5f, 0.5f}},
        {"v 1\t2 3", {1, 2, 3}},  {"v\t1 2 3", {1, 2, 3}},
        {"  v 1 2 3", {1, 2, 3}}, {"\t v\t1 2 3", {1, 2, 3}},
        {"vp 1 2 3", {9, 9, 9}},  {"# v 1 2 3", {9, 9, 9}},
        {"v", {9, 9, 9}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(readObj(std::string(row.line) + "\nv 9 9 9\nf 1 1 1\n")) << row.line;
        EXPECT_EQ(vertexAt(0), row.vertex) << row.line;
    }
}

TEST_F(ObjReader, StatementKeywordsStandAfterSpacesAndTabs) {
    ASSERT_TRUE(readObj(std::string(SQUARE) + "   g   spaced  \nf 1 2 3\n"
                                              "g\ttabbed\nf 1 3 4\n"
                                              "f\t1 2 3\n"
                                              "g a\tb\n  f 1 2 3\n"));
    const std::vector<ObjGroup>& groups = model.getGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "spaced");
    EXPECT_EQ(groups[0].indexCount, 3);
    EXPECT_EQ(groups[1].name, "tabbed");
    EXPECT_EQ(groups[1].indexCount, 6) << "the \"f\" followed by a tab is a face";
    EXPECT_EQ(groups[2].name, "a") << "a tab ends the name";
    EXPECT_EQ(groups[2].indexCount, 3);
}

TEST_F(ObjReader, CarriageReturnsBeforeLineFeedsAreNotPartOfTheLines) {
    const std::string lf =
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng box\nusemtl red\nf 1 2 3\nf 3 2 1";
    std::string crlf;
    for (char c : lf) {
        // The last line has no line feed and so gets no carriage return. In the CRLF text the last
        // corner of one face is followed by "\r" and that of the other is not. If the "\r" stayed
        // in the text, corners that should be shared would differ.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // The library has CRLF line ends for both reads, so its material name must lose the carriage
    // return too, or "usemtl red" would not find it.
    folder.write("m.mtl", "newmtl red\r\nKd 1 0 0\r\n");
    ASSERT_TRUE(readObj(lf));
    const ModelSnapshot expected(model);
    ASSERT_TRUE(readObj(crlf));
    EXPECT_TRUE(ModelSnapshot(model) == expected);
    EXPECT_EQ(model.getGroups()[0].name, "box");
    EXPECT_EQ(model.getGroups()[0].materialName, "red");
    EXPECT_EQ(model.getVertexCount(), 3) << "corners 1 and 3 are the same texts in both faces";
}

TEST_F(ObjReader, ABackslashAtTheEndOfALineContinuesItOnTheNextLine) {
    // Each row's text reads as its statement written on one line; the backslash and the line
    // break after it are one space.
    struct Row {
        const char* name;
        std::string continued;
        std::string oneLine;
    };
    const std::vector<Row> rows = {
        {"a face over two lines", "f 1 2 \\\n3 4\n", "f 1 2 3 4\n"},
        {"no blank before the backslash", "f 1 2\\\n3\n", "f 1 2 3\n"},
        {"a backslash before CRLF", "f 1 2 \\\r\n3\r\n", "f 1 2 3\n"},
        {"over several lines, one of them empty", "f 1\\\n2\\\n\\\n3\n", "f 1 2 3\n"},
        {"a continued line ends at an empty line", "f 1 2 3 \\\n\nf 1 3 4\n", "f 1 2 3\nf 1 3 4\n"},
        {"a position line", "v 2 \\\n3 4\nf 5 2 3\n", "v 2 3 4\nf 5 2 3\n"},
        {"a position line that continues after its numbers", "v 2 3 4 \\\nf 1 2 3\nf 5 2 3\n",
         "v 2 3 4\nf 5 2 3\n"},
        {"a comment", "# note \\\nf 1 2 3\nf 1 3 4\n", "f 1 3 4\n"},
        {"group, library and material names",
         "mtllib \\\nm.mtl\ng \\\nbox\nusemtl \\\nred\nf 1 2 3\n",
         "mtllib m.mtl\ng box\nusemtl red\nf 1 2 3\n"},
        {"a backslash that ends the file", "f 1 2 3\\", "f 1 2 3\n"},
        {"a backslash before the last line feed", "f 1 2 3 \\\n", "f 1 2 3\n"},
        {"a backslash before the last CRLF", "f 1 2 3 \\\r\n", "f 1 2 3\n"},
    };
    folder.write("m.mtl", "newmtl red\nKd 1 0 0\n");
    const std::string lists = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(readObj(lists + row.oneLine)) << model.getErrorMessage();
        const ModelSnapshot expected(model);
        ASSERT_TRUE(readObj(lists + row.continued)) << model.getErrorMessage();
        EXPECT_TRUE(ModelSnapshot(model) == expected);
    }
    // A backslash with a blank after it ends no line: it is a field of its own.
    ASSERT_TRUE(readObj(lists + "g a\\ \nf 1 2 3\n"));
    ASSERT_EQ(model.getGroups().size(), 1U);
    EXPECT_EQ(model.getGroups()[0].name, "a\\");
    EXPECT_EQ(model.getGroups()[0].indexCount, 3);
}

TEST_F(ObjReader, LinesReadTheSameWhereverTheyStand) {
    // The reader takes the plainest lines in one pass where enough text follows them, any other
    // line through its fields. Each row's line is read last in the text, and again with a long
    // comment after it; its face, which may name it, stands before it.
    struct Row {
        const char* line;
        const char* face;
    };
    // The set-up text has four positions, two texture coordinates and two normals. Each of these
    // faces names the next number of one kind, 5, 3 and 3, which exists only if the row's line is
    // accepted. A refused line thus shows up as a failed read.
    const char* const position = "f 5/1/1 1/2/1 2/1/2";
    const char* const texCoord = "f 1/3/1 2/1/1 3/2/1";
    const char* const normal = "f 1/1/3 2/1/1 3/2/1";
    const std::vector<Row> rows = {
        {"v 1 2 3", position},
        {"v  1 2 3", position},
        {"v 1  2 3", position},
        {"v 1 2 3 ", position},
        {"v 1 2 3 4", position},
        {"v 1 2 3\r", position},
        {"v 1 2 3\rx", position},
        {"v 1 2", position},
        {"v 1.5e1 -2.5 +.5x", position},
        {"v 1\t2 3", position},
        {"v 0x10 1 2", position},
        {"v inf -nan 1", position},
        {"v 1234567890123456 0.12345678901234 -.000000000000001", position},
        {"v 123456789012345 -.5 5.", position},
        {"v -0 +0 -0.0", position},
        {"v 1.5.5 2..5 .", position},
        {"v 1,5 2 3", position},
        {"vt 0.25 0.75", texCoord},
        {"vt 0.25 0.75 1", texCoord},
        {"vt 0.25", texCoord},
        {"vt  0.25 0.75", texCoord},
        {"vt 0.25\t0.75", texCoord},
        {"vt 1e-3 2", texCoord},
        {"vn 0 0 2", normal},
        {"vn 0 0 0", normal},
        {"vn 3 4 0 1", normal},
        {"vn 1 2", normal},
        {"vnx 1 2 3", normal},
        {"f 1/1/1 2/2/2 3/1/1", ""},
        {"f 1/1/1 2/2/2 3/1/1 4/2/2", ""},
        {"f 1/1/1  2/2/2 3/1/1", ""},
        {"f 1/1/1 2/2/2 3/1/1 ", ""},
        {"f  1/1/1 2/2/2 3/1/1", ""},
        {"f 1/1/1 2/2/2 3/1/1\r", ""},
        {"f 1//1 2//2 3//1", ""},
        {"f 1 2 3", ""},
        {"f 1/1 2/2 3/1", ""},
        {"f 01/1/1 2/2/2 3/1/1", ""},
        {"f 1/1/1 2/2/2 9/1/1", ""},
        {"f 1/1/1 2/2/2", ""},
        {"f 1/1/1 2/2/2 3/1/1x", ""},
        {"f 2147483648/1/1 2/2/2 3/1/1", ""},
        {"f\t1/1/1 2/2/2 3/1/1", ""},
        {"f 1/1/1 2/2/2 3/1/1 # note", ""},
        {"f 1/1/1 2/2/2 3/1/1/1", ""},
        {"f 1/1/ 2/2/2 3/1/1", ""},
        {"f -1/-1/-1 1/1/1 2/2/2", ""},
    };
    const std::string setUp =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nvt 0 0\nvt 1 0\nvn 0 0 1\nvn 1 0 0\n"
        "f 1/1/1 2/2/1 3/1/2\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const std::string text = setUp + row.face + "\n" + row.line + "\n";
        // Some rows are meant to fail, such as the one with index 9 or the "vnx" line. The test
        // does not say which: it requires the same result, message and model both times. After a
        // failure the model still holds what an earlier read left, and the snapshots compare that.
        const bool ok = readObj(text);
        // Copied before the second read, which may replace the message held by the model.
        const std::string message = model.getErrorMessage();
        const ModelSnapshot expected(model);
        // The added comment gives the row's line a long run of text behind it without changing its
        // content or line number, so even the error messages must match exactly.
        EXPECT_EQ(readObj(text + "#" + std::string(100, ' ') + "\n"), ok);
        EXPECT_EQ(model.getErrorMessage(), message);
        EXPECT_TRUE(ModelSnapshot(model) == expected);
    }
}

TEST_F(ObjReader, GroupsAndMaterialsBindByTheirRules) {
    struct Row {
        const char* name;
        const char* statements;
        std::vector<std::string> groups;  // name:material:index count
    };
    const std::vector<Row> rows = {
        {"faces before any group",
         "f 1 2 3\ng G\nf 1 2 3\n",
         {"ObjModel_default_group::3", "G::3"}},
        {"every face after a group", "g G\nf 1 2 3\n", {"G::3"}},
        {"same name twice", "g G\nf 1 2 3\ng G\nf 1 2 3\n", {"G::3", "G::3"}},
        {"group without faces removed", "g E\ng G\nf 1 2 3\n", {"G::3"}},
        {"group without a name", "g\nf 1 2 3\ng \nf 1 2 3\n", {"ObjModel_default_group::3", "::3"}},
        {"material before the group",
         "usemtl A\ng G1\nf 1 2 3\ng G2\nf 1 2 3\n",
         {"G1:A:3", "G2:A:3"}},
        {"material change opens a group",
         "g G\nusemtl A\nf 1 2 3\nusemtl B\nf 1 2 3\n",
         {"G:A:3", "G:B:3"}},
        {"same material again", "g G\nusemtl A\nf 1 2 3\nusemtl A\nf 1 2 3\n", {"G:A:6"}},
        {"unknown material",
         "g G\nusemtl A\nf 1 2 3\nusemtl X\nf 1 2 3\ng H\nf 1 2 3\n",
         {"G:A:3", "G::3", "H::3"}},
        {"material for the default group",
         "usemtl B\nf 1 2 3\ng G\nf 1 2 3\n",
         {"ObjModel_default_group:B:3", "G:B:3"}},
        {"material of an empty group", "g E\nusemtl A\ng G\nf 1 2 3\n", {"G:A:3"}},
        {"material after a face",
         "f 1 2 3\nusemtl A\nf 1 2 3\n",
         {"ObjModel_default_group::3", "ObjModel_default_group:A:3"}},
        {"material before any face of the group", "g G\nusemtl A\nusemtl B\nf 1 2 3\n", {"G:B:3"}},
        {"library line keeps the material", "usemtl A\nmtllib m.mtl\ng G\nf 1 2 3\n", {"G:A:3"}},
        {"material named before its library",
         "usemtl A\nmtllib m.mtl\nusemtl A\nf 1 2 3\n",
         {"ObjModel_default_group:A:3"}},
    };
    folder.write("m.mtl", "newmtl A\nnewmtl B\n");
    for (const Row& row : rows) {
        const bool libraryLast = std::string(row.name) == "material named before its library";
        const std::string text = std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") +
                                 (libraryLast ? "" : "mtllib m.mtl\n") + row.statements;
        ASSERT_TRUE(readObj(text)) << row.name;
        std::vector<std::string> groups;
        for (const ObjGroup& group : model.getGroups()) {
            groups.push_back(group.name + ":" + group.materialName + ":" +
                             std::to_string(group.indexCount));
        }
        EXPECT_EQ(groups, row.groups) << row.name;
    }
}

TEST_F(ObjReader, FileWithoutFacesHasNoGroupsAndNoVertices) {
    ASSERT_TRUE(readObj("v 1 2 3\nvn 0 0 1\ng lonely\n"));
    EXPECT_EQ(model.getGroupCount(), 0);
    EXPECT_EQ(model.getVertexCount(), 0);
    EXPECT_EQ(model.boundingBoxToString(), "(0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)");
}

TEST_F(ObjReader, LibraryIsLookedForAtItsPathThenNextToTheObjFile) {
    struct Row {
        const char* name;
        const char* line;
        const char* libraryFile;  // where the library is written, relative to the folder
        int materials;
        const char* errorMessage;  // relative to the folder, or "" for no error
    };
    const std::vector<Row> rows = {
        {"plain name", "mtllib lib.mtl", "data/lib.mtl", 1, ""},
        {"directory dropped", "mtllib textures/lib.mtl", "data/lib.mtl", 1, ""},
        {"backslash directory dropped", "mtllib c:\\art\\lib.mtl", "data/lib.mtl", 1, ""},
        {"in the named directory", "mtllib textures/lib.mtl", "data/textures/lib.mtl", 1, ""},
        {"space inside the name", "mtllib a b.mtl", "data/a b.mtl", 1, ""},
        {"each word a library", "mtllib a.mtl b.mtl", "data/b.mtl", 1, "data/a.mtl"},
        {"missing library", "mtllib none.mtl", "data/other.mtl", 0, "data/none.mtl"},
    };
    for (const Row& row : rows) {
        TempFolder rowFolder;
        rowFolder.write(row.libraryFile, "newmtl red\nKd 1 0 0\n");
        ObjModel rowModel;
        const std::string path =
            rowFolder.write("data/scene.obj", std::string(row.line) +
                                                  "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\n"
                                                  "f 1 2 3\n");
        ASSERT_TRUE(rowModel.read(path.c_str())) << row.name;
        EXPECT_EQ(rowModel.getMaterials().size(), static_cast<size_t>(row.materials)) << row.name;
        const std::string expectedError =
            *row.errorMessage == '\0'
                ? "No Error."
                : "Failed to open a MTL file to read: " + rowFolder.path(row.errorMessage);
        EXPECT_EQ(rowModel.getErrorMessage(), expectedError) << row.name;
        EXPECT_EQ(rowModel.getGroups()[0].materialName, row.materials ? "red" : "") << row.name;
    }
}

TEST_F(ObjReader, BadFaceIndexFailsNamingFileLineAndCornerAndChangesNothing) {
    struct Row {
        const char* name;
        std::string text;
        int line;
        const char* corner;
    };
    const std::string lists = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n";
    const std::vector<Row> rows = {
        {"past the end", lists + "f 1 2 4\n", 7, "4"},
        {"zero", lists + "f 0 1 2\n", 7, "0"},
        {"in a face of two corners", lists + "f 1 4\n", 7, "4"},
        {"counted back too far", lists + "f 1 2 -4\n", 7, "-4"},
        {"counted back past the lines above", "v 0 0 0\nv 1 0 0\nf -1 -2 -3\nv 0 1 0\n", 3, "-3"},
        {"normal counted back past the lines above", lists + "f 1//-1 2//-2 3//-1\nvn 0 1 0\n", 7,
         "2//-2"},
        {"counted back past the lines above a waiting face",
         lists + "f 1 2 4\nf -1 -2 -4\nv 0 0 1\n", 8, "-4"},
        {"lowest integer", lists + "f 1 2 -2147483648\n", 7, "-2147483648"},
        {"not an integer", lists + "f 1 x 2\n", 7, "x"},
        {"only slashes", lists + "f 1 2 //\n", 7, "//"},
        {"outside 32 bits", lists + "f 1 2 4294967297\n", 7, "4294967297"},
        {"texture coordinate past the end", lists + "f 1/1 2/2 3/3\n", 7, "3/3"},
        {"normal past the end", lists + "f 1//1 2//2 3//1\n", 7, "2//2"},
        {"texture coordinate in a file without any", "v 0 0 0\nv 1 0 0\nf 1/1 2/1 1/1\n", 3, "1/1"},
        {"normal in a file without any", "v 0 0 0\nv 1 0 0\nf 1/1/1 2 1\n", 3, "1/1/1"},
        {"not an integer texture coordinate", lists + "f 1/a 2/1 3/1\n", 7, "1/a"},
        {"after a face that waits for later lines",
         lists + "f 1 2 5\n\nf 1 2 9\nv 0 0 1\nv 0 0 2\n", 9, "9"},
        {"first bad corner of the file", lists + "f 1 2 9\nf x 1 2\nv 0 0 1\n", 7, "9"},
        {"first bad corner of the line", lists + "f 7 x 1\nv 0 0 1\n", 7, "7"},
        {"line of a file without a final line feed", lists + "\r\n\r\nf 1 2 3/3", 9, "3/3"},
        {"after lines that backslashes continue", lists + "f 1 \\\n2 \\\r\n3\nf 1 2 9\n", 10, "9"},
        {"in a face that backslashes continue, at its first line", lists + "f 1 \\\n2 \\\n9\n", 7,
         "9"},
    };
    folder.write("good.mtl", "newmtl red\n");
    ASSERT_TRUE(
        readObj("mtllib good.mtl\nv 5 5 5\nv 6 5 5\nv 5 6 5\nvn 0 0 1\ng G\nusemtl red\n"
                "f 1//1 2//1 3//1\n",
                "good.obj"));
    const float* cache = model.getInterleavedVertices();
    const ModelSnapshot before(model);
    for (const Row& row : rows) {
        EXPECT_FALSE(readObj("mtllib good.mtl\n" + row.text, "data/bad.obj")) << row.name;
        const std::string expected = "Bad face index in " + folder.path("data/bad.obj") + " line " +
                                     std::to_string(row.line + 1) + ": " + row.corner;
        EXPECT_EQ(model.getErrorMessage(), expected) << row.name;
        EXPECT_EQ(model.getErrorLine(), static_cast<std::uint64_t>(row.line + 1)) << row.name;
        EXPECT_TRUE(ModelSnapshot(model) == before) << row.name;
        EXPECT_EQ(model.getInterleavedVertices(), cache) << row.name;
        EXPECT_EQ(model.getInterleavedStride(), 24) << row.name;
    }
}

TEST_F(ObjReader, Utf8ByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nmtllib m.mtl\nusemtl red\nf 1 2 3\n";
    // The library has a mark of its own. If it stayed in the line, "newmtl red" would not be
    // recognised and the material count below would be zero.
    folder.write("m.mtl", "\xEF\xBB\xBFnewmtl red\nKd 1 0 0\n");
    ASSERT_TRUE(readObj(text)) << model.getErrorMessage();
    const ModelSnapshot expected(model);
    ASSERT_EQ(model.getMaterials().size(), 1u) << "the mark before the library's first line";
    EXPECT_EQ(model.getMaterials()[0].name, "red");
    EXPECT_EQ(model.getMaterials()[0].diffuse[1], 0.0f);
    const std::string marked = "\xEF\xBB\xBF" + text;
    ASSERT_TRUE(readObj(marked)) << model.getErrorMessage();
    EXPECT_TRUE(ModelSnapshot(model) == expected);
    ObjModel fromText;
    // The second argument still matters for text held in memory: its folder is where m.mtl is
    // looked for.
    ASSERT_TRUE(fromText.readText(marked, folder.path("model.obj").c_str()))
        << fromText.getErrorMessage();
    EXPECT_TRUE(ModelSnapshot(fromText) == expected);
    // Only one mark is skipped: behind a second one the first "v" line is an unknown statement.
    EXPECT_FALSE(readObj("\xEF\xBB\xBF\xEF\xBB\xBF" + text, "twice.obj"));
    EXPECT_EQ(model.getErrorMessage(),
              "Bad face index in " + folder.path("twice.obj") + " line 6: 3");
}

TEST_F(ObjReader, Utf16TextFailsAndChangesNothing) {
    struct Row {
        const char* name;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"big-endian", std::string("\xFE\xFF\0v\0 \0"
                                   "1\0 \0"
                                   "2\0 \0"
                                   "3\0\n",
                                   16)},
        {"little-endian", std::string("\xFF\xFEv\0 \0"
                                      "1\0 \0"
                                      "2\0 \0"
                                      "3\0\n\0",
                                      16)},
        {"mark alone", "\xFF\xFE"},
    };
    ASSERT_TRUE(readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\ng G\nf 1 2 3\n"));
    const ModelSnapshot before(model);
    for (const Row& row : rows) {
        const std::string path = folder.write("wide.obj", row.text);
        const std::string expected = "File is UTF-16 text, not an OBJ file: " + path;
        EXPECT_FALSE(model.read(path.c_str())) << row.name;
        EXPECT_EQ(model.getErrorMessage(), expected) << row.name;
        EXPECT_EQ(model.getErrorLine(), 1u) << row.name;
        EXPECT_TRUE(ModelSnapshot(model) == before) << row.name;
        model.read(nullptr);
        EXPECT_EQ(model.getErrorLine(), 0u) << row.name;
        EXPECT_FALSE(model.readText(row.text, path.c_str())) << row.name;
        EXPECT_EQ(model.getErrorMessage(), expected) << row.name;
        EXPECT_EQ(model.getErrorLine(), 1u) << row.name;
        EXPECT_TRUE(ModelSnapshot(model) == before) << row.name;
    }
}

TEST_F(ObjReader, FailedOpenOrNullNameChangesNothingButTheMessage) {
    ASSERT_TRUE(readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\ng G\nf 1 2 3\n"));
    const ModelSnapshot before(model);
    EXPECT_FALSE(model.read(nullptr));
    EXPECT_EQ(model.getErrorMessage(), "File name is not defined.");
    EXPECT_TRUE(ModelSnapshot(model) == before);
    const std::string missing = folder.path("none/missing.obj");
    EXPECT_FALSE(model.read(missing.c_str()));
    EXPECT_EQ(model.getErrorMessage(), "Failed to open a OBJ file to read: " + missing);
    EXPECT_TRUE(ModelSnapshot(model) == before);
    // The text is given, but without a name there is no folder for libraries and nothing to put in
    // messages, so the call is refused before the text counts.
    EXPECT_FALSE(model.readText("f 1 2 3\n", nullptr));
    EXPECT_EQ(model.getErrorMessage(), "File name is not defined.");
    // On Linux a folder can often be opened for reading and fails only when bytes are asked for,
    // so this takes another path than a missing file.
    EXPECT_FALSE(model.read(folder.path("").c_str())) << "a folder is not a file to read";
    EXPECT_TRUE(ModelSnapshot(model) == before);
}

TEST_F(ObjReader, SuccessKeepsTheLastErrorAndAnotherReadReplacesEverything) {
    EXPECT_FALSE(model.read(nullptr));
    ASSERT_TRUE(readObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\ng G\nf 1//1 2//1 3//1\n"));
    // A successful read leaves the message alone. Callers must therefore go by the returned value
    // and not by the text of the message.
    EXPECT_EQ(model.getErrorMessage(), "File name is not defined.");
    // Asking for the interleaved vertices fills the cache, which is what gives the stride of 24 on
    // the next line. The second read must then empty it, or old vertices would be handed out for
    // the new model.
    ASSERT_NE(model.getInterleavedVertices(), nullptr);
    EXPECT_EQ(model.getInterleavedStride(), 24);
    ASSERT_TRUE(readObj("v 0 0 0\nv 2 0 0\nv 0 2 0\nv 2 2 0\nf 1 2 3 4\n"));
    EXPECT_EQ(model.getInterleavedStride(), 0) << "the cache is emptied by a read";
    EXPECT_EQ(model.getGroupCount(), 1);
    EXPECT_EQ(model.getGroups()[0].name, "ObjModel_default_group");
    EXPECT_EQ(model.getVertexCount(), 4);
    EXPECT_EQ(model.getFaceNormals().size(), 2u);
    EXPECT_EQ(model.boundingBoxToString(), "(0.000, 0.000, 0.000) - (2.000, 2.000, 0.000)");
}

TEST_F(ObjReader, FileAndTextReadTheSameAcrossChunksLongLinesAndLateLines) {
    // Lines cross the reader's buffer boundaries, one line is longer than the buffer, and a face
    // in the middle counts back from the end of the file.
    std::string text = "mtllib m.mtl\r\n";
    for (int i = 0; i < 60000; ++i) {
        text += "v " + std::to_string(i % 97) + " " + std::to_string(i * 0.5) + " -" +
                std::to_string(i % 13) + "\n";
        text += "vt 0." + std::to_string(i % 1000) + " " + std::to_string(i % 7) + "\n";
        if (i % 3 == 0) {
            text += "vn 1 " + std::to_string(i % 5) + " 2\r\n";
        }
        // By step i there are i + 1 positions and texture coordinates and i / 3 + 1 normals, so
        // the first corner names the newest normal. Starting at i = 4 keeps i - 3 at 1 or more:
        // the first such face is "f 4/4/2 3/3 2//1 1". The four corner forms are mixed in one face
        // on purpose.
        if (i > 3 && i % 2 == 0) {
            text += "f " + std::to_string(i) + "/" + std::to_string(i) + "/" +
                    std::to_string(i / 3 + 1) + " " + std::to_string(i - 1) + "/3 " +
                    std::to_string(i - 2) + "//1 " + std::to_string(i - 3) + "\n";
        }
        if (i == 30000) {
            // The group name alone is 3 MiB, and the faces around it show whether reading goes on
            // correctly after so long a line.
            text += "g long" + std::string(3 << 20, 'x') + "\nusemtl red\nf -1 -2 -3\n";
        }
        if (i % 10000 == 0) {
            text += "g part" + std::to_string(i) + "\n";
        }
    }
    text += "f 1 2 3";
    folder.write("m.mtl", "newmtl red\n");
    // The path names a file that is not written until later. Here it only says where the library
    // is, so the result comes from the text alone.
    ASSERT_TRUE(model.readText(text, folder.path("big.obj").c_str())) << model.getErrorMessage();
    const ModelSnapshot fromText(model);
    ObjModel fromFile;
    ASSERT_TRUE(fromFile.read(folder.write("big.obj", text).c_str())) << fromFile.getErrorMessage();
    EXPECT_TRUE(ModelSnapshot(fromFile) == fromText);
    // Six "part" groups, from i = 0 to 50000, and the long one. The long group is written at i =
    // 30000 before that step's "part" line, so it is number 3, after part0, part10000 and
    // part20000.
    EXPECT_EQ(fromText.groups.size(), 7u);
    EXPECT_EQ(fromText.groups[3].substr(0, 10), "longxxxxxx");
}

}  // namespace

namespace {

// A grid of side x side positions with texture coordinates and normals, two triangles per cell,
// its corners written in the given form ("p", "p/t", "p//n" or "p/t/n").
std::string gridText(int side, const std::string& form) {
    // Each grid point writes one line of each kind, so line k of one kind goes with line k of the
    // others and a single number can serve in every part of a corner. A side below 2 gives lines
    // but no faces.
    std::string text;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string((x * y) % 3) + ".25\nvt 0." + std::to_string(x) + " 0." +
                    std::to_string(y) + "\nvn 0 " + std::to_string(x % 2) + " 1\n";
        }
    }
    const auto corner = [&](int k) {
        const std::string i = std::to_string(k);
        return form == "p"      ? i
               : form == "p/t"  ? i + "/" + i
               : form == "p//n" ? i + "//" + i
                                : i + "/" + i + "/" + i;
    };
    for (int y = 0; y + 1 < side; ++y) {
        // Puts a statement between faces halfway through, so that blocks read separately must
        // still be joined with the right group bounds.
        if (y == side / 2) {
            text += "g second half\n";
        }
        for (int x = 0; x + 1 < side; ++x) {
            // The number of the cell's corner at (x, y), counted from 1 row by row. With side 9
            // the point (0, 1) is number 10, its right neighbour 11 and the one above it 19.
            const int a = y * side + x + 1;
            text += "f " + corner(a) + " " + corner(a + 1) + " " + corner(a + side + 1) + "\n";
            // The doubled space and the one at the end make every second face line irregular, so
            // both the plain and the general way of reading a face are used within a block.
            text += "f " + corner(a) + "  " + corner(a + side + 1) + " " + corner(a + side) + " \n";
        }
    }
    return text;
}

// Faces that use the same corners again far apart, in every rotation of their corner order, so
// that blocks start with corners that earlier blocks made: triangles, and concave hexagons whose
// cutting does not start at their first corner, which changes the order in which their corners
// are first used.
std::string sharedCornersText() {
    // An L-shaped hexagon, counter-clockwise, whose fifth corner (2, 1) is the reflex one. The
    // rotations move that corner through every place in the face.
    const int shape[6][2] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {0, 1}};
    std::string text;
    for (int copy = 0; copy < 4; ++copy) {
        for (const auto& corner : shape) {
            text += "v " + std::to_string(corner[0] + 5 * copy) + " " + std::to_string(corner[1]) +
                    " 0.5\nvt 0." + std::to_string(copy) + " 0.5\n";
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (int copy = 0; copy < 4; ++copy) {
            for (int rotation = 0; rotation < 6; ++rotation) {
                text += "f";
                for (int c = 0; c < 6; ++c) {
                    // Runs through the six corners of one copy from a different start in each
                    // rotation. Pairing k with 25 - k gives a position the same text each time, so
                    // position 3 is "3/22" in all its hexagons and must remain one vertex.
                    const int k = 6 * copy + (c + rotation) % 6 + 1;
                    text += " " + std::to_string(k) + "/" + std::to_string(25 - k);
                }
                // The triangle mixes texts the hexagons do not use, such as "3/1", with some they
                // do: in copy 0 at rotation 2 its last corner is "3/22". It also reaches into
                // another copy in later rounds, which ties distant blocks together.
                text += "\nf " + std::to_string(6 * copy + 3) + "/1 " +
                        std::to_string(6 * ((copy + round) % 4) + 1) + "/2 " +
                        std::to_string(6 * copy + rotation + 1) + "/" +
                        std::to_string(24 - rotation) + "\n";
            }
            // True once in each of the three rounds, at a different place each time, so group
            // changes do not fall at regular distances.
            if (copy == round) {
                text += "usemtl B\ng g" + std::to_string(round) + "\n";
            }
        }
    }
    return text;
}

// Faces, positions, groups and comments that backslashes continue, before line feeds and CRLFs,
// the last one at the end of the text.
std::string continuedLinesText() {
    std::string text = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 1 1 0\nv 0 2 0\n";
    for (int i = 0; i < 30; ++i) {
        const std::string k = std::to_string(i % 5 + 1);
        text += "f 1 \\\n2\\\r\n " + k + " \\\n\nv " + k + " \\\n0.5 1\n# comment \\\nf 1 1 1\n";
        if (i % 7 == 0) {
            text += "g \\\r\ngroup" + k + "\n";
        }
    }
    return text + "f 3 4 \\\n5 \\";
}

// The threads this process has, as the system lists them.
std::ptrdiff_t threadsOfProcess() {
    // Linux lists one entry per thread in this folder, so counting the entries counts the threads.
    // Where the folder does not exist, the iterator's constructor throws.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

}  // namespace

// Each test runs in a process of its own under ctest, so that no earlier read has started the
// library's workers.
TEST_F(ObjReader, ATextOfNoMoreThanOneBlockIsReadOnTheCallingThread) {
    const std::string text = gridText(9, "p/t/n");
    const std::string path = folder.write("small.obj", text);
    // Taken as a baseline instead of expecting one thread, since the test program may have others
    // of its own.
    const std::ptrdiff_t before = threadsOfProcess();
    model.setThreadCount(4);
    // A block exactly as long as the text is the largest case that must stay on the calling
    // thread, even though four threads are allowed.
    model.setReadBlockSize(text.size());
    ASSERT_TRUE(model.read(path.c_str()));
    ASSERT_TRUE(model.readText(text, path.c_str()));
    EXPECT_EQ(threadsOfProcess(), before);
}

TEST_F(ObjReader, SeveralThreadsReadTheModelThatOneThreadReads) {
    struct Row {
        const char* name;
        std::string text;
    };
    const std::string square = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 1 1 0\nv 0 2 0\n";
    const std::vector<Row> rows = {
        {"grid of positions", gridText(9, "p")},
        {"grid with texture coordinates", gridText(8, "p/t")},
        {"grid with normals", gridText(8, "p//n")},
        {"grid with all three", gridText(9, "p/t/n")},
        {"polygons, convex and not", square + "f 1 2 3 5\nf 1 2 3 4 5\ng g\nf 5 4 3 2 1\n"},
        {"corners shared across blocks, polygons cut in another order", sharedCornersText()},
        {"statements before the first face and between every face",
         "mtllib m.mtl\nusemtl B\n" + square + "usemtl A\ng\ng\nf 1 2 3\nusemtl A\nf 1 2 3\ng h\n" +
             "usemtl B\nf 3 4 5 1\nmtllib m.mtl\nf 2 3 4\nusemtl C\ng h\ng i\n"},
        {"materials and groups between faces",
         "mtllib m.mtl\n" + square + "usemtl A\nf 1 2 3\ng G\nf 1 3 5\nusemtl B\nf 2 3 4\n"},
        {"a face before its lines", "f 1 2 6\n" + square + "v 3 3 3\nf 6 5 4\n"},
        {"indices counted back", square + "f -1 -2 -3\nv 3 3 3\nf -1 -2 -3\n"},
        {"mixed corner forms", square + "vn 0 0 1\nf 1 2 3\nf 3//1 4//1 5//1\n"},
        {"unusual index texts", square + "f 01 2 +3\nf 1 2 3/\n"},
        {"face of two corners", square + "f 1 2\nf 1 2 3\n"},
        {"bad index", square + "f 1 2 3\nf 1 2 9\n"},
        {"bad index counted back", square + "f 1 2 -9\n"},
        {"byte-order mark, carriage returns, no final line feed",
         "\xEF\xBB\xBF"
         "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\nf 3 2 1"},
        {"UTF-16", std::string("\xFF\xFEv\0 \0", 6)},
        {"face normals of NaN corners, before the normals the face names",
         "v \nv nan -nan\nv \nf 1//1 2//2 3//3\nvn\nvn\nvn"},
        {"lines that backslashes continue across blocks", continuedLinesText()},
        {"a bad index after lines that backslashes continue",
         continuedLinesText() + "f 1 \\\n2 \\\n9\n"},
        {"a line longer than the blocks", square + "g " + std::string(500, 'n') + "\nf 1 2 3\n"},
        {"a line longer than a block of a file reads at once",
         square + "g " + std::string(10000, 'n') + "\nf 1 2 3\n"},
        {"no faces", square},
        {"empty", ""},
    };
    folder.write("m.mtl", "newmtl A\nKd 1 0 0\nnewmtl B\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.write("threads.obj", row.text);
        ObjModel oneThread;
        oneThread.setThreadCount(1);
        const bool ok = oneThread.read(path.c_str());
        const ModelSnapshot expected(oneThread);
        for (const int threads : {1, 2, 5}) {
            for (const size_t blockSize : {size_t{7}, size_t{300}}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, blocks of " +
                             std::to_string(blockSize));
                ObjModel fromFile;
                fromFile.setThreadCount(threads);
                fromFile.setReadBlockSize(blockSize);
                EXPECT_EQ(fromFile.read(path.c_str()), ok);
                EXPECT_EQ(fromFile.getErrorMessage(), oneThread.getErrorMessage());
                EXPECT_TRUE(ModelSnapshot(fromFile) == expected);
                ObjModel fromText;
                fromText.setThreadCount(threads);
                fromText.setReadBlockSize(blockSize);
                EXPECT_EQ(fromText.readText(row.text, path.c_str()), ok);
                EXPECT_EQ(fromText.getErrorMessage(), oneThread.getErrorMessage());
                EXPECT_TRUE(ModelSnapshot(fromText) == expected);
                EXPECT_EQ(fromText.getThreadCount(), threads) << "a read keeps the setting";
            }
        }
    }
}
