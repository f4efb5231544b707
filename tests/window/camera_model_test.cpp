// The shipped camera model: written by the generator, closed and wound outwards, shaped and
// lit as the inset expects. The file is read here with its own small reader, so that a fault of
// the model library cannot hide a fault of the asset.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "window_harness.h"

namespace {

using Point = std::array<double, 3>;

// One polygon with one entry per corner in both lists, so the same index names the same corner.
// The corners keep the order of the file, which is what gives the face its winding.
struct Face {
    std::string group;
    std::vector<int> positions;  // counted from 0
    // counted from 0 as well, -1 for a corner that names no normal
    std::vector<int> normals;
};

struct ObjFile {
    std::vector<Point> positions;
    std::vector<Point> normals;
    std::vector<Face> faces;
    std::vector<std::string> libraries;
    // group name to the material of its last usemtl line; a group without such a line has no entry
    std::map<std::string, std::string> groupMaterials;
};

// Reads the subset the generator writes: v, vn, g, usemtl, mtllib and faces of v//vn corners.
ObjFile readObj(const std::string& path) {
    ObjFile obj;
    std::istringstream lines(readFile(path));
    std::string line;
    // The current group outlives its line: the faces and usemtl lines that follow belong to it
    // until the next g.
    std::string group;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string keyword;
        fields >> keyword;
        // A line whose keyword no branch names, such as a comment or a blank line, is skipped.
        if (keyword == "v" || keyword == "vn") {
            Point p{};
            fields >> p[0] >> p[1] >> p[2];
            (keyword == "v" ? obj.positions : obj.normals).push_back(p);
        } else if (keyword == "g") {
            fields >> group;
        } else if (keyword == "usemtl") {
            fields >> obj.groupMaterials[group];
        } else if (keyword == "mtllib") {
            obj.libraries.emplace_back();
            fields >> obj.libraries.back();
        } else if (keyword == "f") {
            Face face{group, {}, {}};
            std::string corner;
            while (fields >> corner) {
                // The file counts from 1 and the lists from 0, so the corner 5//2 becomes position
                // 4 and normal 1. Without the slashes the whole corner is read as the position.
                const size_t slashes = corner.find("//");
                face.positions.push_back(std::stoi(corner.substr(0, slashes)) - 1);
                face.normals.push_back(
                    slashes == std::string::npos ? -1 : std::stoi(corner.substr(slashes + 2)) - 1);
            }
            obj.faces.push_back(face);
        }
    }
    return obj;
}

Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Point& a) { return std::sqrt(dot(a, a)); }

// The polygon's normal from its winding (Newell's method), unit length.
Point windingNormal(const ObjFile& obj, const Face& face) {
    // Summing over all edges uses every corner, so no three of them have to be picked. The square
    // (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0, 0, 2), twice its area, and gives (0, 0, 1):
    // counter-clockwise corners have a normal towards the viewer. A face without area divides by
    // zero, and the resulting NaN fails the comparison in the normals test.
    Point n{0, 0, 0};
    for (size_t i = 0; i < face.positions.size(); ++i) {
        const Point& a = obj.positions[face.positions[i]];
        const Point& b = obj.positions[face.positions[(i + 1) % face.positions.size()]];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double l = length(n);
    return {n[0] / l, n[1] / l, n[2] / l};
}

std::string assetPath(const char* file) { return std::string(CAMVIEW_ASSETS) + "/" + file; }

TEST(CameraModelTest, GeneratorWritesTheCommittedFiles) {
    WindowSession session;
    const std::string folder = session.makeRunFolder("generated", false);
    ASSERT_EQ(runCommand({CAMERA_MODEL_GENERATOR, folder}, ""), 0);
    for (const char* file : {"camera.obj", "camera.mtl"}) {
        const std::string generated = readFile(folder + "/" + file);
        // Two empty strings would compare equal below, so empty output has to fail by itself.
        EXPECT_FALSE(generated.empty()) << file;
        EXPECT_EQ(generated, readFile(assetPath(file)))
            << file << " differs from the generator's output: regenerate the assets";
    }
}

TEST(CameraModelTest, EveryPartIsClosedAndWoundCounterClockwiseFromOutside) {
    const ObjFile obj = readObj(assetPath("camera.obj"));
    ASSERT_FALSE(obj.faces.empty());

    // Closed and consistent: every directed edge once, and its reverse once.
    std::map<std::pair<int, int>, int> directedEdges;
    for (const Face& face : obj.faces) {
        for (size_t i = 0; i < face.positions.size(); ++i) {
            // The last corner wraps round to the first: the triangle 0, 1, 2 counts 0-1, 1-2 and
            // 2-0. A neighbour wound the same way walks the shared edge as 1-0. A hole leaves an
            // edge without its reverse, and a flipped face repeats a direction. Corners match by
            // index and not by place, so neighbouring faces have to share their vertices.
            ++directedEdges[{face.positions[i], face.positions[(i + 1) % face.positions.size()]}];
        }
    }
    for (const auto& [edge, count] : directedEdges) {
        // Printed counted from 1, as the file numbers its vertices.
        EXPECT_EQ(count, 1) << "edge " << edge.first + 1 << "-" << edge.second + 1;
        EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u)
            << "edge " << edge.first + 1 << "-" << edge.second + 1 << " has no opposite face";
    }

    // Outward: the volume each group's faces enclose is positive (an inside-out part would be
    // negative), so the winding agrees with the outside.
    std::map<std::string, double> volumes;
    for (const Face& face : obj.faces) {
        const Point& a = obj.positions[face.positions[0]];
        // Splits the face into a fan of triangles from its first corner: a quad gives 0, 1, 2 and
        // 0, 2, 3.
        for (size_t i = 1; i + 1 < face.positions.size(); ++i) {
            const Point& b = obj.positions[face.positions[i]];
            const Point& c = obj.positions[face.positions[i + 1]];
            // The signed volume of the tetrahedron from the origin to the triangle, positive where
            // the triangle faces away from the origin. Over a closed surface the parts outside the
            // solid cancel, wherever the origin lies; an open surface's sum would depend on the
            // origin.
            volumes[face.group] += dot(a, cross(b, c)) / 6;
        }
    }
    // Width, height and depth give 0.9; a body wound inwards would give -0.9.
    const double bodyVolume = 1.5 * 1.0 * 0.6;
    // A group missing from the file reads as 0 here and fails its check.
    EXPECT_NEAR(volumes["body"], bodyVolume, 1e-6);
    EXPECT_GT(volumes["viewfinder"], 0);
    EXPECT_GT(volumes["button"], 0);
    // The glass closes the lens barrel's front, so the two count together.
    EXPECT_GT(volumes["lens"] + volumes["glass"], 0);
}

TEST(CameraModelTest, NormalsAreFlatOnBoxesAndCapsAndSmoothOnRoundSides) {
    const ObjFile obj = readObj(assetPath("camera.obj"));
    std::map<std::string, int> smoothFaces;
    for (size_t f = 0; f < obj.faces.size(); ++f) {
        const Face& face = obj.faces[f];
        const Point faceNormal = windingNormal(obj, face);
        bool flat = true;
        for (int normal : face.normals) {
            // Stops the test before -1 could be used as an index below.
            ASSERT_GE(normal, 0) << "face " << f + 1 << " has a corner without a normal";
            const Point& n = obj.normals[normal];
            // The winding normal already has unit length, so only the corner's normal is divided
            // by its length.
            const double cosine = dot(n, faceNormal) / length(n);
            // A smooth side's corner normal leans by half a segment, 7.5 degrees at most.
            EXPECT_GT(cosine, std::cos(8 * 3.14159265358979 / 180)) << "face " << f + 1;
            // One leaning corner is enough to make the whole face count as smooth. Half a segment
            // of 24 is 7.5 degrees, a cosine of about 0.991, far below this limit.
            flat = flat && cosine > 1 - 1e-9;
        }
        smoothFaces[face.group] += flat ? 0 : 1;
    }
    struct Row {
        const char* group;
        int smooth;
    };
    // The lens barrel's two cylinders of 32 segments and the button's side of 24.
    const Row rows[] = {{"body", 0}, {"viewfinder", 0}, {"glass", 0}, {"lens", 64}, {"button", 24}};
    for (const Row& row : rows) {
        EXPECT_EQ(smoothFaces[row.group], row.smooth) << row.group;
    }
}

TEST(CameraModelTest, FacesMinusZWithUpPlusYAndHasMaterialsForEveryGroup) {
    const ObjFile obj = readObj(assetPath("camera.obj"));
    // Starting from an inverted, infinite box lets the first corner set both limits on every axis.
    const double far = std::numeric_limits<double>::infinity();
    std::map<std::string, std::array<Point, 2>> bounds;
    for (const Face& face : obj.faces) {
        // Inserts the inverted box at a group's first face only; later faces get the box grown so
        // far.
        auto& box = bounds
                        .try_emplace(face.group, std::array<Point, 2>{Point{far, far, far},
                                                                      Point{-far, -far, -far}})
                        .first->second;
        for (int p : face.positions) {
            for (int axis = 0; axis < 3; ++axis) {
                box[0][axis] = std::min(box[0][axis], obj.positions[p][axis]);
                box[1][axis] = std::max(box[1][axis], obj.positions[p][axis]);
            }
        }
    }
    const auto& body = bounds["body"];
    EXPECT_NEAR(body[1][0] - body[0][0], 1.5, 1e-6) << "width";
    // The glass's largest z against the body's smallest: the whole glass lies in front of the
    // body.
    EXPECT_LT(bounds["glass"][1][2], body[0][2]) << "the lens looks along -z";
    EXPECT_GT(bounds["button"][0][1], 0) << "the button is on top";
    EXPECT_GT(bounds["viewfinder"][1][1], body[1][1]) << "the viewfinder is on top";

    ASSERT_EQ(obj.libraries, std::vector<std::string>{"camera.mtl"});
    std::set<std::string> defined;
    std::istringstream mtl(readFile(assetPath("camera.mtl")));
    std::string keyword;
    std::string name;
    // Reads word by word without regard to lines, so the values of other statements pass as
    // keywords that match nothing.
    while (mtl >> keyword) {
        if (keyword == "newmtl" && mtl >> name) {
            defined.insert(name);
        }
    }
    // A set, so groups that share a material count it once, and the last check asks for two
    // different materials.
    std::set<std::string> used;
    for (const auto& [group, material] : obj.groupMaterials) {
        EXPECT_EQ(defined.count(material), 1u) << group << " uses undefined " << material;
        used.insert(material);
    }
    EXPECT_EQ(bounds.size(), 5u);
    EXPECT_GE(used.size(), 2u);
}

}  // namespace
