// Tests of polygon triangulation: convex polygons keep the fan exactly, concave ones are covered
// by n - 2 triangles inside them, degenerate ones still give n - 2 triangles.
#include "camview/model/polygon_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

using Polygon = std::vector<Vector3>;

std::vector<uint32_t> triangulate(const Polygon& polygon) {
    std::vector<uint32_t> triangles;
    triangulatePolygon(polygon.data(), polygon.size(), triangles);
    return triangles;
}

std::vector<uint32_t> fan(size_t count) {
    std::vector<uint32_t> triangles;
    for (uint32_t i = 1; i + 1 < count; ++i) {
        triangles.insert(triangles.end(), {0, i, i + 1});
    }
    return triangles;
}

struct Normal {
    double x = 0;
    double y = 0;
    double z = 0;
};

Normal crossOf(const Vector3& a, const Vector3& b, const Vector3& c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

double lengthOf(const Normal& n) { return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z); }

// Twice the vector area of a planar polygon (Newell's sum).
Normal areaVector(const Polygon& polygon) {
    Normal sum;
    const Vector3 origin = polygon[0];
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Normal part = crossOf(origin, polygon[i], polygon[i + 1]);
        sum.x += part.x;
        sum.y += part.y;
        sum.z += part.z;
    }
    return sum;
}

// Whether a point of the polygon's plane lies inside it, by the crossings of a ray in the plane
// onto which the polygon projects largest. A cut into a hole runs twice and cancels.
bool inside(const Polygon& polygon, const Normal& area, double px, double py, double pz) {
    const double ax = std::fabs(area.x), ay = std::fabs(area.y), az = std::fabs(area.z);
    auto uv = [&](double x, double y, double z) {
        if (az >= ax && az >= ay) {
            return std::pair<double, double>{x, y};
        }
        return ax >= ay ? std::pair<double, double>{y, z} : std::pair<double, double>{z, x};
    };
    const auto [u, v] = uv(px, py, pz);
    bool in = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[(i + 1) % polygon.size()];
        const auto [au, av] = uv(a.x, a.y, a.z);
        const auto [bu, bv] = uv(b.x, b.y, b.z);
        if ((av > v) != (bv > v) && u < au + (v - av) * (bu - au) / (bv - av)) {
            in = !in;
        }
    }
    return in;
}

// The properties every triangulation of a simple polygon must have: n - 2 triangles over its
// corners, each turning as the polygon does and lying inside it, their areas adding up to the
// polygon's.
void expectCovers(const char* name, const Polygon& polygon, const std::vector<uint32_t>& result) {
    ASSERT_EQ(result.size(), 3 * (polygon.size() - 2)) << name;
    const Normal area = areaVector(polygon);
    double sum = 0;
    for (size_t t = 0; t < result.size(); t += 3) {
        ASSERT_LT(result[t], polygon.size()) << name;
        ASSERT_LT(result[t + 1], polygon.size()) << name;
        ASSERT_LT(result[t + 2], polygon.size()) << name;
        const Vector3& a = polygon[result[t]];
        const Vector3& b = polygon[result[t + 1]];
        const Vector3& c = polygon[result[t + 2]];
        const Normal n = crossOf(a, b, c);
        const double size = lengthOf(n);
        sum += size;
        if (size <= 1e-9 * lengthOf(area)) {
            continue;
        }
        EXPECT_GT(n.x * area.x + n.y * area.y + n.z * area.z, 0) << name << ", triangle " << t / 3;
        EXPECT_TRUE(inside(polygon, area, (double(a.x) + b.x + c.x) / 3,
                           (double(a.y) + b.y + c.y) / 3, (double(a.z) + b.z + c.z) / 3))
            << name << ", triangle " << t / 3 << " lies outside";
    }
    EXPECT_NEAR(sum, lengthOf(area), 1e-9 * lengthOf(area)) << name;
}

Polygon inPlaneZ(const std::vector<std::pair<float, float>>& points) {
    Polygon polygon;
    for (const auto& [x, y] : points) {
        polygon.emplace_back(x, y, 0.0f);
    }
    return polygon;
}

// The same outline turned into a slanted plane through (1, 2, 3).
Polygon slanted(const Polygon& flat) {
    Polygon polygon;
    for (const Vector3& p : flat) {
        polygon.emplace_back(1 + 0.6f * p.x, 2 + 0.8f * p.x + 0.3f * p.y, 3 + 0.9f * p.y);
    }
    return polygon;
}

Polygon reversed(Polygon polygon) {
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

Polygon regular(int corners, float radius, float innerRadius) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < corners; ++i) {
        const float r = i % 2 == 1 ? innerRadius : radius;
        const double angle = 2 * 3.14159265358979 * i / corners;
        points.emplace_back(static_cast<float>(r * std::cos(angle)),
                            static_cast<float>(r * std::sin(angle)));
    }
    return inPlaneZ(points);
}

const Polygon L_SHAPE = inPlaneZ({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
// A square of side 4 with a square hole of side 2, joined to its outline by a cut that the
// outline runs down and back up: the two ends of the cut are repeated corners.
const Polygon SQUARE_WITH_HOLE =
    inPlaneZ({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}});

TEST(PolygonTriangulationTest, ConvexPolygonsKeepTheFan) {
    struct Case {
        const char* name;
        Polygon polygon;
    };
    const std::vector<Case> cases = {
        {"triangle", inPlaneZ({{0, 0}, {1, 0}, {0, 1}})},
        {"square", inPlaneZ({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {"clockwise square", inPlaneZ({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
        {"slanted square", slanted(inPlaneZ({{0, 0}, {1, 0}, {1, 1}, {0, 1}}))},
        {"32-gon", regular(32, 1.5f, 1.5f)},
        {"collinear corners on each side",
         inPlaneZ({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})},
        {"corners at tenths along a side",
         inPlaneZ({{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.3f, 0}, {0.7f, 0}, {0.7f, 0.3f}, {0, 0.3f}})},
        // Collinear as decimals, not quite once rounded to float.
        {"corners at tenths along a slope",
         inPlaneZ({{0, 0}, {1, 0}, {1, 0.3f}, {0.7f, 0.21f}, {0.3f, 0.09f}, {0.1f, 0.03f}})},
        {"fan from a collinear corner", inPlaneZ({{0, 0}, {1, 0}, {2, 0}, {1, 1}})},
        {"repeated corner", inPlaneZ({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {"repeated first corner", inPlaneZ({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})},
        {"slanted clockwise 24-gon", reversed(slanted(regular(24, 0.75f, 0.75f)))},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(triangulate(row.polygon), fan(row.polygon.size())) << row.name;
    }
}

TEST(PolygonTriangulationTest, ConcavePolygonsAreCoveredExactly) {
    struct Case {
        const char* name;
        Polygon polygon;
    };
    const std::vector<Case> cases = {
        {"L shape", L_SHAPE},
        {"L shape from its reflex corner",
         inPlaneZ({{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}})},
        {"clockwise L shape", reversed(L_SHAPE)},
        {"slanted L shape", slanted(L_SHAPE)},
        {"dart", inPlaneZ({{0, 0}, {2, 1}, {0, 2}, {1, 1}})},
        {"star of five points", regular(10, 2, 0.8f)},
        {"star of twelve points, clockwise", reversed(regular(24, 1, 0.5f))},
        {"L shape with collinear corners", inPlaneZ({{0, 0},
                                                     {1, 0},
                                                     {2, 0},
                                                     {2, 0.5f},
                                                     {2, 1},
                                                     {1.5f, 1},
                                                     {1, 1},
                                                     {1, 2},
                                                     {0, 2},
                                                     {0, 1}})},
        {"L shape with repeated corners",
         inPlaneZ({{0, 0}, {2, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}})},
        {"square with a hole through a cut", SQUARE_WITH_HOLE},
        {"comb", inPlaneZ({{0, 0},
                           {5, 0},
                           {5, 3},
                           {4, 3},
                           {4, 1},
                           {3, 1},
                           {3, 3},
                           {2, 3},
                           {2, 1},
                           {1, 1},
                           {1, 3},
                           {0, 3}})},
    };
    for (const Case& row : cases) {
        const std::vector<uint32_t> result = triangulate(row.polygon);
        expectCovers(row.name, row.polygon, result);
    }
}

// The corners of one triangle, again and again: a ring of repeated corners and spikes.
Polygon roundAndRound(int times) {
    Polygon polygon;
    for (int i = 0; i < times; ++i) {
        polygon.insert(polygon.end(), {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)});
    }
    return polygon;
}

// Polygons without one plane and turning: whatever the triangles, there are n - 2 of them over
// the polygon's own corners, in the fan where there is no direction at all.
TEST(PolygonTriangulationTest, DegeneratePolygonsStillGiveTheirTriangles) {
    const float NAN_F = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Polygon polygon;
        bool fanned;
    };
    const std::vector<Case> cases = {
        {"bow-tie of equal halves", inPlaneZ({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), true},
        {"bow-tie of unequal halves", inPlaneZ({{0, 0}, {4, 4}, {4, 0}, {0, 1}}), false},
        {"star drawn in one stroke",
         inPlaneZ(
             {{0, 1}, {0.588f, -0.809f}, {-0.951f, 0.309f}, {0.951f, 0.309f}, {-0.588f, -0.809f}}),
         false},
        {"corners on one line", inPlaneZ({{0, 0}, {1, 0}, {3, 0}, {2, 0}}), true},
        {"one point repeated", inPlaneZ({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}), true},
        {"triangle run round a thousand times", roundAndRound(1000), false},
        {"a corner that is not a number", inPlaneZ({{0, 0}, {2, 0}, {NAN_F, 1}, {1, 1}, {0, 2}}),
         true},
    };
    for (const Case& row : cases) {
        const std::vector<uint32_t> result = triangulate(row.polygon);
        ASSERT_EQ(result.size(), 3 * (row.polygon.size() - 2)) << row.name;
        for (uint32_t index : result) {
            EXPECT_LT(index, row.polygon.size()) << row.name;
        }
        if (row.fanned) {
            EXPECT_EQ(result, fan(row.polygon.size())) << row.name;
        }
    }
}

// Outlines of random radii around a centre: simple, mostly concave, of many corners.
TEST(PolygonTriangulationTest, RandomStarShapedPolygonsAreCoveredExactly) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(0.2, 3);
    for (int corners : {5, 9, 40, 700}) {
        Polygon polygon;
        for (int i = 0; i < corners; ++i) {
            const double angle = 2 * 3.14159265358979 * i / corners;
            const double r = radius(random);
            polygon.emplace_back(static_cast<float>(r * std::cos(angle)),
                                 static_cast<float>(r * std::sin(angle)), 0.0f);
        }
        expectCovers(("random star of " + std::to_string(corners)).c_str(), slanted(polygon),
                     triangulate(slanted(polygon)));
    }
}

// Random outlines on a lattice of 3 x 3 points are full of repeated and collinear corners and of
// crossings; each still gives n - 2 triangles over its own corners.
TEST(PolygonTriangulationTest, RandomLatticePolygonsGiveTheirTriangles) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(0, 2);
    std::uniform_int_distribution<int> size(3, 12);
    for (int row = 0; row < 3000; ++row) {
        Polygon polygon(static_cast<size_t>(size(random)));
        for (Vector3& corner : polygon) {
            corner = Vector3(static_cast<float>(coordinate(random)),
                             static_cast<float>(coordinate(random)), 0.0f);
        }
        const std::vector<uint32_t> result = triangulate(polygon);
        ASSERT_EQ(result.size(), 3 * (polygon.size() - 2)) << "polygon " << row;
        for (uint32_t index : result) {
            ASSERT_LT(index, polygon.size()) << "polygon " << row;
        }
    }
}

TEST(PolygonTriangulationTest, AppendsAndSkipsPolygonsOfFewerThanThreeCorners) {
    std::vector<uint32_t> triangles = {7, 8, 9};
    const Polygon two = inPlaneZ({{0, 0}, {1, 0}});
    triangulatePolygon(two.data(), two.size(), triangles);
    triangulatePolygon(L_SHAPE.data(), 0, triangles);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{7, 8, 9}));
    const Polygon square = inPlaneZ({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    triangulatePolygon(square.data(), square.size(), triangles);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{7, 8, 9, 0, 1, 2, 0, 2, 3}));
}

// The positions of an OBJ file and its faces as lists of position numbers from 0: enough of the
// format for the files these tests take their polygons from.
struct ObjPolygons {
    std::vector<Vector3> positions;
    std::vector<std::vector<size_t>> faces;

    bool read(const std::string& path) {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            if (kind == "v") {
                Vector3 p;
                fields >> p.x >> p.y >> p.z;
                positions.push_back(p);
            } else if (kind == "f") {
                std::vector<size_t> face;
                for (std::string corner; fields >> corner;) {
                    face.push_back(std::stoul(corner) - 1);
                }
                faces.push_back(face);
            }
        }
        return !faces.empty();
    }

    Polygon polygon(size_t face) const {
        Polygon result;
        for (size_t position : faces[face]) {
            result.push_back(positions[position]);
        }
        return result;
    }
};

TEST(PolygonTriangulationTest, EveryPolygonOfTheCameraModelKeepsTheFan) {
    ObjPolygons obj;
    ASSERT_TRUE(obj.read(CAMVIEW_ASSETS "/camera.obj"));
    for (size_t face = 0; face < obj.faces.size(); ++face) {
        const Polygon polygon = obj.polygon(face);
        EXPECT_EQ(triangulate(polygon), fan(polygon.size())) << "face " << face + 1;
    }
}

// Concave polygons of the assimp-testmodels package: a LightWave export of a ring cut open to
// its hole, whose outline runs the cut twice.
TEST(PolygonTriangulationTest, ConcavePolygonsOfThePeersTestFilesAreCoveredExactly) {
    const char* const path = "/usr/share/assimp/models/OBJ/concave_polygon.obj";
    ObjPolygons obj;
    if (!obj.read(path)) {
        GTEST_SKIP() << path << " is missing: install the assimp-testmodels package";
    }
    for (size_t face = 0; face < obj.faces.size(); ++face) {
        const Polygon polygon = obj.polygon(face);
        expectCovers(("face " + std::to_string(face + 1)).c_str(), polygon, triangulate(polygon));
    }
}

}  // namespace
