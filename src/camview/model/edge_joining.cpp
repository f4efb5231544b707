// Joining triangles along shared edges in passes that each split over threads. An edge joins
// only edges between the same two points, so the points are numbered first and the triangles'
// edges sorted by their pair of points into shards; each shard then replays, in triangle order,
// the walk that lists or joins its edges, with a table small enough to stay in one core's cache;
// last, the listed edges are counted and written out in triangle order.
#include "camview/model/edge_joining.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "camview/math/constants.h"
#include "camview/model/hash_table.h"
#include "camview/model/large_arrays.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

namespace {

constexpr uint32_t NONE = UINT32_MAX;
// The state of a triangle edge that joined an earlier one and is not listed itself.
constexpr uint32_t JOINED = UINT32_MAX - 1;

// Below this many triangles per thread, starting a thread costs more than it saves.
constexpr size_t TRIANGLES_PER_THREAD = 50000;

// Each job is cut into this many parts per thread, which the threads take as they come free.
constexpr unsigned PARTS_PER_THREAD = 4;

// About this many distinct keys (points, pairs of points) per shard keep a shard's table and its
// items within the cache of one core.
constexpr size_t KEYS_PER_SHARD = 4096;

// The number of bits of a hash that pick the shard for about `keys` distinct keys.
unsigned shardBitsFor(size_t keys) {
    unsigned bits = 0;
    while ((size_t(1) << bits) * KEYS_PER_SHARD < keys && bits < 12) {
        ++bits;
    }
    return bits;
}

size_t shardOfHash(uint64_t hash, unsigned bits) {
    return bits == 0 ? 0 : static_cast<size_t>(hash >> (64 - bits));
}

uint64_t pointHash(const float* p) { return hashFloats(p, 3); }

unsigned partsFor(unsigned threads) { return threads == 1 ? 1 : threads * PARTS_PER_THREAD; }

// For each vertex, the number of the first vertex at the same coordinates, or NONE when one of
// its coordinates is NaN: an edge is identified by the coordinates of its ends, and a NaN
// coordinate equals nothing. The vertices are sorted by hash into shards, in vertex order
// within each, and each shard keeps the first vertex of each of its points.
std::vector<uint32_t> numberPoints(const float* vertices, size_t vertexCount, unsigned threads) {
    std::vector<uint32_t> numbers;
    reserveAdvised(numbers, vertexCount);
    numbers.resize(vertexCount);
    const unsigned parts = partsFor(threads);
    const unsigned bits = shardBitsFor(vertexCount);
    const size_t shards = size_t(1) << bits;
    std::vector<uint32_t> next(static_cast<size_t>(parts) << bits, 0);
    parallelFor(vertexCount, parts, threads, [&](unsigned part, size_t first, size_t end) {
        for (size_t v = first; v < end; ++v) {
            const float* p = vertices + 3 * v;
            if (hasNaN(p, 3)) {
                numbers[v] = NONE;
                continue;
            }
            ++next[(static_cast<size_t>(part) << bits) + shardOfHash(pointHash(p), bits)];
        }
    });
    std::vector<uint32_t> shardStart(shards + 1, 0);
    uint32_t place = 0;
    for (size_t s = 0; s < shards; ++s) {
        shardStart[s] = place;
        for (unsigned part = 0; part < parts; ++part) {
            const uint32_t count = next[(static_cast<size_t>(part) << bits) + s];
            next[(static_cast<size_t>(part) << bits) + s] = place;
            place += count;
        }
    }
    shardStart[shards] = place;
    // Each vertex with the upper half of its hash, all that the table reads of it.
    struct ShardVertex {
        uint32_t vertex;
        uint32_t hashTop;
    };
    const std::unique_ptr<ShardVertex[]> order = uninitialisedArray<ShardVertex>(place);
    parallelFor(vertexCount, parts, threads, [&](unsigned part, size_t first, size_t end) {
        for (size_t v = first; v < end; ++v) {
            const float* p = vertices + 3 * v;
            if (!hasNaN(p, 3)) {
                const uint64_t hash = pointHash(p);
                const size_t s = shardOfHash(hash, bits);
                order[next[(static_cast<size_t>(part) << bits) + s]++] =
                    ShardVertex{static_cast<uint32_t>(v), static_cast<uint32_t>(hash >> 32)};
            }
        }
    });
    std::atomic<size_t> nextShard{0};
    runOnThreads(threads, [&](unsigned) {
        HashTable table;
        for (size_t s = nextShard++; s < shards; s = nextShard++) {
            table.clear();
            for (uint32_t i = shardStart[s]; i < shardStart[s + 1]; ++i) {
                const uint32_t v = order[i].vertex;
                const float* p = vertices + 3 * static_cast<size_t>(v);
                auto samePoint = [vertices, p](uint32_t w) {
                    const float* q = vertices + 3 * static_cast<size_t>(w);
                    return q[0] == p[0] && q[1] == p[1] && q[2] == p[2];
                };
                const uint64_t hash = static_cast<uint64_t>(order[i].hashTop) << 32;
                numbers[v] = table.findOrInsert(hash, v, samePoint).first;
            }
        }
    });
    return numbers;
}

// The triangles of a model numbered across its groups: only whole triangles of a group's own
// range, as the indexed draw takes them.
class TriangleList {
  public:
    explicit TriangleList(const ObjModel& model) {
        for (int g = 0; g < model.getGroupCount(); ++g) {
            const size_t triangles = static_cast<size_t>(model.getIndexCount(g)) / 3;
            if (triangles > 0) {
                groups.push_back({model.getIndices(g), total, triangles});
                total += triangles;
            }
        }
    }

    size_t size() const { return total; }

    // Calls visit(t, corners) for each triangle t from first up to end, corners pointing at its
    // three vertex numbers.
    template <typename Visit>
    void forEach(size_t first, size_t end, Visit visit) const {
        if (first >= end) {
            return;
        }
        auto group = std::upper_bound(groups.begin(), groups.end(), first,
                                      [](size_t t, const Group& g) { return t < g.first; });
        for (--group; first < end; ++group) {
            const size_t stop = std::min(end, group->first + group->triangles);
            for (size_t t = first; t < stop; ++t) {
                visit(t, group->indices + 3 * (t - group->first));
            }
            first = stop;
        }
    }

  private:
    struct Group {
        const unsigned* indices;
        size_t first;
        size_t triangles;
    };
    std::vector<Group> groups;
    size_t total = 0;
};

// One edge of a triangle as its shard sees it: the numbers of its two points, smaller first,
// and the edge's number (3 t + k for the k-th edge of triangle t) with the top bit set when the
// triangle runs it from the larger point number to the smaller. Once the replay has passed it,
// `number` holds the edge's state instead.
struct ShardEdge {
    uint32_t lowPoint;
    uint32_t highPoint;
    uint32_t number;
};

// Edge numbers stay below this bit: 3 t + k for fewer than 715 million triangles, more than a
// 32-bit index array holds.
constexpr uint32_t REVERSED = 0x80000000u;

uint64_t pairHash(uint32_t low, uint32_t high) {
    return mixHash(static_cast<uint64_t>(low) << 32 | high);
}

// For one pair of points, the place in its shard of the first listed edge that runs each way.
struct PointPair {
    uint32_t lowPoint;
    uint32_t highPoint;
    uint32_t firstListed[2];
};

class EdgeJoin {
  public:
    EdgeJoin(const ObjModel& model, unsigned askedThreads)
        : triangles(model),
          vertices(model.getVertices()),
          threads(
              threadsFor(static_cast<int>(askedThreads), triangles.size(), TRIANGLES_PER_THREAD)),
          parts(partsFor(threads)),
          points(numberPoints(model.getVertices(), static_cast<size_t>(model.getVertexCount()),
                              threads)),
          normals(uninitialisedArray<float>(3 * triangles.size())),
          state(uninitialisedArray<uint32_t>(3 * triangles.size())) {
        // A closed mesh has one and a half pairs of points per triangle.
        shardBits = shardBitsFor(triangles.size() + triangles.size() / 2);
        shardCounts.assign(static_cast<size_t>(parts) << shardBits, 0);
    }

    size_t triangleCount() const { return triangles.size(); }

    void run(std::vector<Edge>& edgeList) {
        runParts([this](unsigned part) { measure(part); });
        placeShards();
        runParts([this](unsigned part) { sortIntoShards(part); });
        runOnThreads(threads, [this](unsigned) { replayShards(); });
        runParts([this](unsigned part) { countListed(part); });
        shardEdges.reset();
        placeListed();
        reserveAdvised(edgeList, listedTotal);
        edgeList.resize(listedTotal);
        runParts([this, &edgeList](unsigned part) { writeListed(part, edgeList); });
    }

  private:
    void runParts(const std::function<void(unsigned)>& work) const {
        camview::detail::runParts(parts, threads, work);
    }

    size_t firstTriangle(unsigned part) const { return partStart(triangles.size(), parts, part); }

    size_t shardOf(uint32_t low, uint32_t high) const {
        return shardOfHash(pairHash(low, high), shardBits);
    }

    // Calls visit(number, lowPoint, highPoint, reversed) for each edge of the part's triangles
    // whose two ends can be compared; an edge with a NaN end is listed and never joined, and
    // incomparable(number) is called for it instead.
    template <typename Visit, typename Incomparable>
    void forEachComparableEdge(unsigned part, Visit visit, Incomparable incomparable) {
        triangles.forEach(
            firstTriangle(part), firstTriangle(part + 1), [&](size_t t, const unsigned* corners) {
                for (uint32_t k = 0; k < 3; ++k) {
                    const uint32_t number = static_cast<uint32_t>(3 * t + k);
                    const uint32_t start = points[corners[k]];
                    const uint32_t end = points[corners[(k + 1) % 3]];
                    if (start == NONE || end == NONE) {
                        incomparable(number);
                        continue;
                    }
                    visit(number, std::min(start, end), std::max(start, end), start > end);
                }
            });
    }

    // The normals of the part's triangles, and how many of its edges go to each shard.
    void measure(unsigned part) {
        uint32_t* counts = &shardCounts[static_cast<size_t>(part) << shardBits];
        triangles.forEach(
            firstTriangle(part), firstTriangle(part + 1), [&](size_t t, const unsigned* corners) {
                const Vector3 normal =
                    faceNormal(vertexAt(corners[0]), vertexAt(corners[1]), vertexAt(corners[2]));
                normals[3 * t] = normal.x;
                normals[3 * t + 1] = normal.y;
                normals[3 * t + 2] = normal.z;
            });
        forEachComparableEdge(
            part,
            [&](uint32_t, uint32_t low, uint32_t high, bool) { ++counts[shardOf(low, high)]; },
            [](uint32_t) {});
    }

    // Turns the counts into the place where each part's edges of each shard start: shard by
    // shard, and within a shard part by part, so that a shard holds its edges in triangle order.
    void placeShards() {
        const size_t shards = size_t(1) << shardBits;
        shardStart.assign(shards + 1, 0);
        uint32_t place = 0;
        for (size_t s = 0; s < shards; ++s) {
            shardStart[s] = place;
            for (unsigned part = 0; part < parts; ++part) {
                uint32_t& count = shardCounts[(static_cast<size_t>(part) << shardBits) + s];
                const uint32_t partCount = count;
                count = place;
                place += partCount;
            }
        }
        shardStart[shards] = place;
        shardEdges = uninitialisedArray<ShardEdge>(place);
    }

    void sortIntoShards(unsigned part) {
        uint32_t* next = &shardCounts[static_cast<size_t>(part) << shardBits];
        forEachComparableEdge(
            part,
            [&](uint32_t number, uint32_t low, uint32_t high, bool reversed) {
                const uint32_t place = next[shardOf(low, high)]++;
                shardEdges[place] = ShardEdge{low, high, number | (reversed ? REVERSED : 0)};
                state[number] = place;
            },
            [&](uint32_t number) { state[number] = NONE; });
    }

    // Takes shards until none is left and replays each.
    void replayShards() {
        HashTable table;
        std::vector<PointPair> pairs;
        const size_t shards = size_t(1) << shardBits;
        for (size_t s = nextShard++; s < shards; s = nextShard++) {
            replayShard(s, table, pairs);
        }
    }

    // The walk of the one-thread analysis over one shard's edges in triangle order: an edge
    // joins the first listed edge between its points that runs the other way, and the latest
    // edge to join sets the second face; an edge that finds none is listed. The states are kept
    // in the shard's own edges, where they cost no trip to memory far away.
    void replayShard(size_t shard, HashTable& table, std::vector<PointPair>& pairs) {
        table.clear();
        pairs.clear();
        for (uint32_t i = shardStart[shard]; i < shardStart[shard + 1]; ++i) {
            const ShardEdge edge = shardEdges[i];
            const int way = (edge.number & REVERSED) != 0 ? 1 : 0;
            const auto found =
                table.findOrInsert(pairHash(edge.lowPoint, edge.highPoint),
                                   static_cast<uint32_t>(pairs.size()), [&](uint32_t p) {
                                       return pairs[p].lowPoint == edge.lowPoint &&
                                              pairs[p].highPoint == edge.highPoint;
                                   });
            if (found.second) {
                pairs.push_back(PointPair{edge.lowPoint, edge.highPoint, {NONE, NONE}});
            }
            PointPair& pair = pairs[found.first];
            // An edge from a point to itself runs the other way as well.
            const int otherWay = edge.lowPoint == edge.highPoint ? way : 1 - way;
            const uint32_t opposite = pair.firstListed[otherWay];
            if (opposite != NONE) {
                shardEdges[opposite].number = edge.number & ~REVERSED;
                shardEdges[i].number = JOINED;
                continue;
            }
            shardEdges[i].number = NONE;
            if (pair.firstListed[way] == NONE) {
                pair.firstListed[way] = i;
            }
        }
    }

    // Fetches the states of the part's edges from the shards and counts the listed ones.
    void countListed(unsigned part) {
        size_t count = 0;
        for (size_t e = 3 * firstTriangle(part); e < 3 * firstTriangle(part + 1); ++e) {
            if (state[e] != NONE) {
                state[e] = shardEdges[state[e]].number;
            }
            count += state[e] != JOINED ? 1 : 0;
        }
        listedStart[part + 1] = count;
    }

    // Turns each part's count of listed edges into the place of its first one in the list.
    void placeListed() {
        for (unsigned part = 0; part < parts; ++part) {
            listedStart[part + 1] += listedStart[part];
        }
        listedTotal = listedStart[parts];
    }

    // The listed edges of the part's triangles at their places in the list.
    void writeListed(unsigned part, std::vector<Edge>& edgeList) {
        size_t place = listedStart[part];
        triangles.forEach(firstTriangle(part), firstTriangle(part + 1),
                          [&](size_t t, const unsigned* corners) {
                              for (size_t k = 0; k < 3; ++k) {
                                  const uint32_t join = state[3 * t + k];
                                  if (join == JOINED) {
                                      continue;
                                  }
                                  Edge& edge = edgeList[place++];
                                  edge.start = vertexAt(corners[k]);
                                  edge.end = vertexAt(corners[(k + 1) % 3]);
                                  edge.normal1 = normalOf(t);
                                  if (join == NONE) {
                                      edge.normal2 = Vector3(0, 0, 0);
                                      edge.angle = 180;
                                      continue;
                                  }
                                  edge.normal2 = normalOf(join / 3);
                                  edge.angle = angleBetween(edge.normal1, edge.normal2);
                              }
                          });
    }

    // The angle in degrees between two face normals: the dot product in double, clamped to
    // -1 to 1 (NaN stays NaN), its arc cosine in float.
    static float angleBetween(const Vector3& n1, const Vector3& n2) {
        double d = extendedDot(n1, n2);
        if (d < -1.0) {
            d = -1.0;
        } else if (d > 1.0) {
            d = 1.0;
        }
        return std::acos(static_cast<float>(d)) * DEGREES_PER_RADIAN;
    }

    Vector3 normalOf(size_t triangle) const {
        return {normals[3 * triangle], normals[3 * triangle + 1], normals[3 * triangle + 2]};
    }

    Vector3 vertexAt(unsigned index) const {
        const float* position = vertices + 3 * static_cast<size_t>(index);
        return {position[0], position[1], position[2]};
    }

    const TriangleList triangles;
    const float* vertices;
    const unsigned threads;
    const unsigned parts;
    const std::vector<uint32_t> points;
    // Three floats per triangle: plain floats, so that the array is not written before its
    // threads fill it.
    std::unique_ptr<float[]> normals;
    // For each triangle edge 3 t + k: first its place in the shards (NONE for an edge with a NaN
    // end, listed), then its state: JOINED, or for a listed edge the latest edge that joined it,
    // or NONE.
    std::unique_ptr<uint32_t[]> state;
    unsigned shardBits = 0;
    // Per part and shard: first the count of edges, then the next place to put one.
    std::vector<uint32_t> shardCounts;
    std::vector<uint32_t> shardStart;
    std::unique_ptr<ShardEdge[]> shardEdges;
    std::atomic<size_t> nextShard{0};
    std::vector<size_t> listedStart = std::vector<size_t>(parts + 1, 0);
    size_t listedTotal = 0;
};

}  // namespace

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

size_t joinEdges(const ObjModel& model, unsigned threads, std::vector<Edge>& edgeList) {
    edgeList.clear();
    EdgeJoin join(model, threads);
    join.run(edgeList);
    return join.triangleCount();
}

}  // namespace camview::detail
