// The read's face normals, four triangles at a time where the processor allows: every bit as the
// single formula gives it, for ordinary, flat, huge and tiny triangles and for any count.
#include "camview/model/face_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The normal that ObjModel::computeFaceNormal gives the triangle, (b - a) x (c - a) normalised,
// NaN made canonical as the read makes it.
Vector3 expectedNormal(const float* positions, const unsigned int* corners) {
    Vector3 points[3];
    for (int c = 0; c < 3; ++c) {
        const float* p = positions + 3 * corners[c];
        points[c] = Vector3(p[0], p[1], p[2]);
    }
    Vector3 n = (points[1] - points[0]).cross(points[2] - points[0]);
    n.normalize();
    const auto canonical = [](float v) {
        return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
    };
    return {canonical(n.x), canonical(n.y), canonical(n.z)};
}

TEST(FaceNormals, EveryBitIsTheSingleFormulasForEveryKindOfTriangleAndCount) {
    struct Triangle {
        const char* name;
        float corners[9];
    };
    const Triangle triangles[] = {
        {"ordinary, +z", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"flat: NaN", {0, 0, 0, 1, 0, 0, 2, 0, 0}},
        {"one point: NaN", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"squared length overflows: zero", {0, 0, 0, 3e30f, 0, 0, 0, 3e30f, 0}},
        {"squared length underflows: infinite", {0, 0, 0, 1e-30f, 0, 0, 0, 1e-30f, 0}},
        {"signed zeros", {-0.0f, 0, -0.0f, 0, -1, 0, 0, 0, -1}},
        {"uneven", {0.1f, 0.2f, 0.3f, -4.5f, 6.25f, 7, 1e5f, -3, 0.001f}},
    };
    std::vector<float> positions;
    for (const Triangle& triangle : triangles) {
        positions.insert(positions.end(), std::begin(triangle.corners), std::end(triangle.corners));
    }
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    for (int i = 0; i < 3 * 3 * 61; ++i) {
        positions.push_back(coordinate(random));
    }
    const unsigned int vertexCount = static_cast<unsigned int>(positions.size() / 3);
    std::vector<unsigned int> indices(vertexCount);
    for (unsigned int i = 0; i < vertexCount; ++i) {
        indices[i] = i;
    }
    // Triangles sharing corners out of order, as a mesh's do.
    std::uniform_int_distribution<unsigned int> vertex(0, vertexCount - 1);
    for (int i = 0; i < 3 * 29; ++i) {
        indices.push_back(vertex(random));
    }
    const std::size_t triangleCount = indices.size() / 3;
    // Ranges that start and end off a multiple of four, as the read's parts do.
    const std::size_t ranges[][2] = {{0, triangleCount}, {1, 2}, {3, 10}, {5, triangleCount - 2}};
    for (const auto& range : ranges) {
        std::vector<Vector3> normals(triangleCount, Vector3(7, 7, 7));
        computeFaceNormals(positions.data(), indices.data(), range[0], range[1], normals.data());
        for (std::size_t t = 0; t < triangleCount; ++t) {
            const bool inside = t >= range[0] && t < range[1];
            const Vector3 expected =
                inside ? expectedNormal(positions.data(), &indices[3 * t]) : Vector3(7, 7, 7);
            EXPECT_EQ(bitsOf(normals[t].x), bitsOf(expected.x))
                << "triangle " << t << " of " << range[0] << ".." << range[1];
            EXPECT_EQ(bitsOf(normals[t].y), bitsOf(expected.y))
                << "triangle " << t << " of " << range[0] << ".." << range[1];
            EXPECT_EQ(bitsOf(normals[t].z), bitsOf(expected.z))
                << "triangle " << t << " of " << range[0] << ".." << range[1];
        }
    }
}

}  // namespace
