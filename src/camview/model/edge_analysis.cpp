// Edge analysis: lists the model's triangles, joins them along edges that two faces run in
// opposite directions, and keeps the edges whose faces turn by the threshold or more.
#include "camview/model/edge_analysis.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "camview/model/hash_table.h"
#include "camview/model/obj_model.h"

namespace {

// The float nearest to 180 / pi.
constexpr float DEGREES_PER_RADIAN = 57.29578f;

// How many triangles ahead the hash slots of their edges are fetched into the cache.
constexpr size_t LOOKAHEAD_TRIANGLES = 8;

Vector3 vertexAt(const float* vertices, unsigned index) {
    const float* position = vertices + 3 * static_cast<size_t>(index);
    return {position[0], position[1], position[2]};
}

// Unit normal of (c1 - c0) x (c2 - c0). The differences, products and square root are taken in
// double from the float corners so that thin triangles keep their direction; a triangle of zero
// area gives NaN components, as nothing tests the length.
Vector3 faceNormal(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
    const double ax = static_cast<double>(c1.x) - c0.x;
    const double ay = static_cast<double>(c1.y) - c0.y;
    const double az = static_cast<double>(c1.z) - c0.z;
    const double bx = static_cast<double>(c2.x) - c0.x;
    const double by = static_cast<double>(c2.y) - c0.y;
    const double bz = static_cast<double>(c2.z) - c0.z;
    const double x = ay * bz - az * by;
    const double y = az * bx - ax * bz;
    const double z = ax * by - ay * bx;
    const double inverseLength = 1.0 / std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x * inverseLength), static_cast<float>(y * inverseLength),
            static_cast<float>(z * inverseLength)};
}

bool hasNaN(const Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// Bits of a coordinate as keys compare it: -0 is folded into 0, which it equals.
uint64_t keyBits(float value) {
    if (value == 0.0f) {
        return 0;
    }
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t pointHash(const Vector3& point) {
    uint64_t hash = (keyBits(point.x) << 32 | keyBits(point.y)) * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ (hash >> 29) ^ keyBits(point.z)) * 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 32);
}

// The hash of an edge from the hashes of its two end points, the same for both directions: the
// lookup of an edge's reverse and the entry of the edge itself then probe the same slots.
uint64_t edgeHash(uint64_t startHash, uint64_t endHash) { return mixHash(startHash + endHash); }

// The key test of the edge index for the key (start, end): the edge at a position runs from
// start to end. An edge with a NaN coordinate equals no other edge and is never entered.
auto runsFrom(const std::vector<Edge>& edgeList, const Vector3& start, const Vector3& end) {
    return [&edgeList, &start, &end](uint32_t position) {
        return edgeList[position].start == start && edgeList[position].end == end;
    };
}

// The second face across an edge: its normal and the angle between the two faces.
void joinFace(Edge& edge, const Vector3& normal) {
    edge.normal2 = normal;
    const Vector3& n1 = edge.normal1;
    double d = static_cast<double>(n1.x) * normal.x + static_cast<double>(n1.y) * normal.y +
               static_cast<double>(n1.z) * normal.z;
    if (d < -1.0) {
        d = -1.0;
    } else if (d > 1.0) {
        d = 1.0;
    }
    edge.angle = std::acos(static_cast<float>(d)) * DEGREES_PER_RADIAN;
}

// Walks the whole triangles of a model, group by group in index order.
class TriangleCursor {
  public:
    explicit TriangleCursor(const ObjModel& model) : model(model), vertices(model.getVertices()) {}

    // The number of triangles the walk gives.
    size_t count() const {
        size_t triangles = 0;
        for (int g = 0; g < model.getGroupCount(); ++g) {
            triangles += static_cast<size_t>(model.getIndexCount(g)) / 3;
        }
        return triangles;
    }

    bool next(Triangle& triangle) {
        // Only whole triangles of a group's own range, as the indexed draw takes them.
        while (group < model.getGroupCount() && position + 3 > model.getIndexCount(group)) {
            ++group;
            position = 0;
        }
        if (group >= model.getGroupCount()) {
            return false;
        }
        const unsigned* indices = model.getIndices(group) + position;
        triangle.corner0 = vertexAt(vertices, indices[0]);
        triangle.corner1 = vertexAt(vertices, indices[1]);
        triangle.corner2 = vertexAt(vertices, indices[2]);
        triangle.normal = faceNormal(triangle.corner0, triangle.corner1, triangle.corner2);
        position += 3;
        return true;
    }

  private:
    const ObjModel& model;
    const float* vertices;
    int group = 0;
    int position = 0;
};

// The three edges of a triangle in the order it runs them, with the hashes of their keys, and
// the triangle's normal.
struct TriangleEdges {
    Vector3 start[3];
    Vector3 end[3];
    uint64_t hash[3];
    Vector3 normal;
};

TriangleEdges triangleEdges(const Triangle& triangle) {
    TriangleEdges result{{triangle.corner0, triangle.corner1, triangle.corner2},
                         {triangle.corner1, triangle.corner2, triangle.corner0},
                         {},
                         triangle.normal};
    const uint64_t cornerHash[3] = {pointHash(triangle.corner0), pointHash(triangle.corner1),
                                    pointHash(triangle.corner2)};
    for (int k = 0; k < 3; ++k) {
        result.hash[k] = edgeHash(cornerHash[k], cornerHash[(k + 1) % 3]);
    }
    return result;
}

// Each edge of each triangle either joins the first listed edge that runs the other way or is
// appended; returns the number of triangles. The triangles are taken from the model as they are
// needed rather than listed first, which spares a large mesh a copy of all its triangles. Those
// a little ahead are hashed early and their slots fetched, so that the lookups of a large mesh
// do not wait on memory one after the other.
size_t joinTriangles(const ObjModel& model, std::vector<Edge>& edgeList) {
    TriangleCursor cursor(model);
    const size_t triangleCount = cursor.count();
    // Three edges per triangle at most: reserving the bound spares copying a large list as it
    // grows, and the pages that are never written cost no memory.
    edgeList.reserve(3 * triangleCount);
    adviseHugePages(edgeList.data(), edgeList.capacity() * sizeof(Edge));
    // A closed mesh has one and a half edges per triangle.
    // Each key of the index is the position of the first edge in edgeList that bears it.
    HashTable index(triangleCount + triangleCount / 2);
    std::array<TriangleEdges, LOOKAHEAD_TRIANGLES> ahead;
    size_t fetched = 0;
    auto fetch = [&]() {
        Triangle triangle;
        if (!cursor.next(triangle)) {
            return;
        }
        TriangleEdges& next = ahead[fetched++ % LOOKAHEAD_TRIANGLES];
        next = triangleEdges(triangle);
        for (int k = 0; k < 3; ++k) {
            index.prefetch(next.hash[k]);
        }
    };
    for (size_t t = 0; t < LOOKAHEAD_TRIANGLES; ++t) {
        fetch();
    }
    for (size_t t = 0; t < fetched; ++t) {
        const TriangleEdges current = ahead[t % LOOKAHEAD_TRIANGLES];
        fetch();
        for (int k = 0; k < 3; ++k) {
            const Vector3& start = current.start[k];
            const Vector3& end = current.end[k];
            const bool comparable = !hasNaN(start) && !hasNaN(end);
            const uint32_t match = comparable
                                       ? index.find(current.hash[k], runsFrom(edgeList, end, start))
                                       : HashTable::NONE;
            if (match != HashTable::NONE) {
                joinFace(edgeList[match], current.normal);
                continue;
            }
            edgeList.push_back(Edge{start, end, current.normal, Vector3(0, 0, 0), 180.0f});
            if (comparable) {
                // An earlier edge that runs the same way keeps the key.
                index.findOrInsert(current.hash[k], static_cast<uint32_t>(edgeList.size() - 1),
                                   runsFrom(edgeList, start, end));
            }
        }
    }
    return fetched;
}

}  // namespace

std::vector<Triangle> buildTriangles(const ObjModel& model, std::ostream& out) {
    TriangleCursor cursor(model);
    std::vector<Triangle> triangles;
    triangles.reserve(cursor.count());
    for (Triangle triangle; cursor.next(triangle);) {
        triangles.push_back(triangle);
    }
    out << "triangles: " << triangles.size() << '\n' << std::flush;
    return triangles;
}

int findReverseEdge(const std::vector<Edge>& edgeList, const Vector3& start, const Vector3& end) {
    for (size_t i = 0; i < edgeList.size(); ++i) {
        if (edgeList[i].end == start && edgeList[i].start == end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void buildEdges(const ObjModel& model, std::vector<Edge>& edgeList, std::ostream& out) {
    edgeList.clear();
    const size_t triangleCount = joinTriangles(model, edgeList);
    out << "triangles: " << triangleCount << '\n' << std::flush;
    out << "Edge Count: " << edgeList.size() << '\n' << std::flush;
}

void selectHardEdges(const std::vector<Edge>& edgeList, float thresholdDegrees,
                     std::vector<Edge>& hardList, std::ostream& out) {
    hardList.clear();
    const float limit = thresholdDegrees - 0.1f;
    for (const Edge& edge : edgeList) {
        if (edge.angle >= limit) {
            hardList.push_back(edge);
        }
    }
    out << "Hard Edges Count: " << hardList.size() << '\n' << std::flush;
}
