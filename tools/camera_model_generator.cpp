// Writes the camera model that camview shows in its inset, camera.obj and camera.mtl, into the
// folder named on the command line: a body, a lens barrel with a wider front ring and a glass, a
// viewfinder hump and a shutter button. The camera looks along its own -z with +y up.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "camview/math/vector.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int LENS_SEGMENTS = 32;
constexpr int BUTTON_SEGMENTS = 24;

// One face corner as OBJ indices (counted from 1) of a position and a normal.
struct Corner {
    int position;
    int normal;
};

using Polygon = std::vector<Corner>;

struct Group {
    std::string name;
    std::string material;
    std::vector<Polygon> faces;
};

// Every position is stored once and shared by index between the faces that meet at it, so that
// faces along a common edge carry bit-identical coordinates.
struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Group> groups;
};

// A circle of a turned part: its radius and its distance from the part's origin along the axis.
struct Ring {
    float radius;
    float height;
};

// The frame of a turned part; u x v = along, so increasing angles run counter-clockwise seen
// from the far end of the axis.
struct Axis {
    Vector3 origin;
    Vector3 along;
    Vector3 u;
    Vector3 v;
};

struct Material {
    const char* name;
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
    float opacity;
};

constexpr Material MATERIALS[] = {
    {"body", {0.05f, 0.05f, 0.05f}, {0.2f, 0.2f, 0.22f}, {0.3f, 0.3f, 0.3f}, 32, 1},
    {"lens", {0.02f, 0.02f, 0.02f}, {0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, 64, 1},
    {"glass", {0.05f, 0.08f, 0.1f}, {0.3f, 0.45f, 0.6f}, {1, 1, 1}, 128, 0.6f},
    {"button", {0.1f, 0.1f, 0.1f}, {0.75f, 0.75f, 0.78f}, {0.9f, 0.9f, 0.9f}, 96, 1},
};

int addPosition(Mesh& mesh, const Vector3& position) {
    mesh.positions.push_back(position);
    return static_cast<int>(mesh.positions.size());
}

// Normals are shared too: the sides of a turned part reuse the radial normal of each angle.
int addNormal(Mesh& mesh, const Vector3& normal) {
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        if (mesh.normals[i] == normal) {
            return static_cast<int>(i + 1);
        }
    }
    mesh.normals.push_back(normal);
    return static_cast<int>(mesh.normals.size());
}

size_t addGroup(Mesh& mesh, const std::string& name, const std::string& material) {
    mesh.groups.push_back({name, material, {}});
    return mesh.groups.size() - 1;
}

// An axis-aligned box of six quads, each wound counter-clockwise seen from outside.
void addBox(Mesh& mesh, size_t group, const Vector3& low, const Vector3& high) {
    const Vector3 bounds[2] = {low, high};
    int corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] =
            addPosition(mesh, {bounds[i & 1].x, bounds[(i >> 1) & 1].y, bounds[(i >> 2) & 1].z});
    }
    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // Tangent axes t1, t2 with t1 x t2 along the outward normal.
            int t1 = (axis + 1) % 3;
            int t2 = (axis + 2) % 3;
            if (side == 0) {
                std::swap(t1, t2);
            }
            const float sign = side == 1 ? 1.0f : -1.0f;
            const int normal = addNormal(
                mesh, {axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f});
            Polygon face;
            for (const auto& step : steps) {
                int bits[3];
                bits[axis] = side;
                bits[t1] = step[0];
                bits[t2] = step[1];
                face.push_back({corners[bits[0] | bits[1] << 1 | bits[2] << 2], normal});
            }
            mesh.groups[group].faces.push_back(face);
        }
    }
}

// cos and sin of the k-th of n angles, with the values that are zero in exact arithmetic made
// exactly zero, so that the file has no 1e-17 noise.
std::pair<double, double> unitCircle(int k, int n) {
    const double angle = 2 * PI * k / n;
    double c = std::cos(angle);
    double s = std::sin(angle);
    if (std::fabs(c) < 1e-12) {
        c = 0;
    }
    if (std::fabs(s) < 1e-12) {
        s = 0;
    }
    return {c, s};
}

Vector3 radialDirection(const Axis& axis, int k, int segments) {
    const auto [c, s] = unitCircle(k, segments);
    return axis.u * static_cast<float>(c) + axis.v * static_cast<float>(s);
}

std::vector<int> addRingPositions(Mesh& mesh, const Axis& axis, const Ring& ring, int segments) {
    std::vector<int> positions;
    for (int k = 0; k < segments; ++k) {
        const auto [c, s] = unitCircle(k, segments);
        const double r = ring.radius;
        const double h = ring.height;
        positions.push_back(
            addPosition(mesh, {static_cast<float>(axis.origin.x + h * axis.along.x +
                                                  r * c * axis.u.x + r * s * axis.v.x),
                               static_cast<float>(axis.origin.y + h * axis.along.y +
                                                  r * c * axis.u.y + r * s * axis.v.y),
                               static_cast<float>(axis.origin.z + h * axis.along.z +
                                                  r * c * axis.u.z + r * s * axis.v.z)}));
    }
    return positions;
}

// The band between two neighbouring rings: a cylinder (equal radii) with smooth radial normals,
// or a flat annulus (equal heights) facing back along the axis when it widens.
void addBand(Mesh& mesh, size_t group, const Axis& axis, const Ring& first, const Ring& second,
             const std::vector<int>& from, const std::vector<int>& to) {
    const int segments = static_cast<int>(from.size());
    const bool cylinder = first.radius == second.radius;
    const int flatNormal = addNormal(mesh, second.radius > first.radius ? -axis.along : axis.along);
    for (int k = 0; k < segments; ++k) {
        const int next = (k + 1) % segments;
        const int normalHere =
            cylinder ? addNormal(mesh, radialDirection(axis, k, segments)) : flatNormal;
        const int normalNext =
            cylinder ? addNormal(mesh, radialDirection(axis, next, segments)) : flatNormal;
        mesh.groups[group].faces.push_back({{from[k], normalHere},
                                            {from[next], normalNext},
                                            {to[next], normalNext},
                                            {to[k], normalHere}});
    }
}

// A flat cap over one ring; facing along the axis at the far end, against it at the near end.
void addCap(Mesh& mesh, size_t group, const Axis& axis, const std::vector<int>& ring, bool farEnd) {
    const int normal = addNormal(mesh, farEnd ? axis.along : -axis.along);
    Polygon face;
    for (size_t i = 0; i < ring.size(); ++i) {
        const size_t k = farEnd ? i : (ring.size() - i) % ring.size();
        face.push_back({ring[k], normal});
    }
    mesh.groups[group].faces.push_back(face);
}

// A closed solid turned about an axis from a profile of rings at non-decreasing heights, each
// neighbouring pair sharing either the radius or the height.
void addTurnedSolid(Mesh& mesh, const Axis& axis, const std::vector<Ring>& profile, int segments,
                    size_t sideGroup, size_t nearCapGroup, size_t farCapGroup) {
    std::vector<std::vector<int>> rings;
    rings.reserve(profile.size());
    for (const Ring& ring : profile) {
        rings.push_back(addRingPositions(mesh, axis, ring, segments));
    }
    addCap(mesh, nearCapGroup, axis, rings.front(), false);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        addBand(mesh, sideGroup, axis, profile[i], profile[i + 1], rings[i], rings[i + 1]);
    }
    addCap(mesh, farCapGroup, axis, rings.back(), true);
}

Mesh buildCamera() {
    Mesh mesh;
    const size_t body = addGroup(mesh, "body", "body");
    const size_t viewfinder = addGroup(mesh, "viewfinder", "body");
    const size_t lens = addGroup(mesh, "lens", "lens");
    const size_t glass = addGroup(mesh, "glass", "glass");
    const size_t button = addGroup(mesh, "button", "button");

    addBox(mesh, body, {-0.75f, -0.5f, -0.3f}, {0.75f, 0.5f, 0.3f});
    // The hump and the parts below start inside the body, so no face lies on a body face.
    addBox(mesh, viewfinder, {-0.25f, 0.45f, -0.2f}, {0.25f, 0.72f, 0.2f});

    const Axis forward{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    addTurnedSolid(mesh, forward, {{0.35f, 0.25f}, {0.35f, 0.7f}, {0.42f, 0.7f}, {0.42f, 0.85f}},
                   LENS_SEGMENTS, lens, lens, glass);

    const Axis upward{{0.5f, 0.45f, -0.05f}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    addTurnedSolid(mesh, upward, {{0.09f, 0}, {0.09f, 0.15f}}, BUTTON_SEGMENTS, button, button,
                   button);
    return mesh;
}

// The shortest decimal text that reads back (as atof does, then rounded to float) to the same
// float.
std::string formatFloat(float value) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value) {
            break;
        }
    }
    return value == 0 ? "0" : text;
}

std::string formatVector(const char* keyword, const Vector3& v) {
    return std::string(keyword) + " " + formatFloat(v.x) + " " + formatFloat(v.y) + " " +
           formatFloat(v.z) + "\n";
}

bool writeObj(const Mesh& mesh, const std::string& path) {
    std::ofstream out(path);
    out << "# camview's camera model, written by tools/camera_model_generator.\n"
        << "# It looks along -z with +y up; units are the viewer's world units.\n"
        << "mtllib camera.mtl\n";
    for (const Vector3& position : mesh.positions) {
        out << formatVector("v", position);
    }
    for (const Vector3& normal : mesh.normals) {
        out << formatVector("vn", normal);
    }
    for (const Group& group : mesh.groups) {
        out << "g " << group.name << "\nusemtl " << group.material << "\n";
        for (const Polygon& face : group.faces) {
            out << "f";
            for (const Corner& corner : face) {
                out << " " << corner.position << "//" << corner.normal;
            }
            out << "\n";
        }
    }
    return static_cast<bool>(out.flush());
}

std::string formatColour(const char* keyword, const float (&colour)[3]) {
    return std::string(keyword) + " " + formatFloat(colour[0]) + " " + formatFloat(colour[1]) +
           " " + formatFloat(colour[2]) + "\n";
}

bool writeMtl(const std::string& path) {
    std::ofstream out(path);
    out << "# Materials of camview's camera model, written by tools/camera_model_generator.\n";
    for (const Material& material : MATERIALS) {
        out << "newmtl " << material.name << "\n"
            << formatColour("Ka", material.ambient) << formatColour("Kd", material.diffuse)
            << formatColour("Ks", material.specular) << "Ns " << formatFloat(material.shininess)
            << "\n"
            << "d " << formatFloat(material.opacity) << "\n";
    }
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: camera_model_generator <output folder>\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const Mesh camera = buildCamera();
    if (!writeObj(camera, folder + "camera.obj") || !writeMtl(folder + "camera.mtl")) {
        std::cerr << "camera_model_generator: cannot write camera.obj and camera.mtl in " << argv[1]
                  << "\n";
        return 1;
    }
    return 0;
}
