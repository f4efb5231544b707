// Polygon triangulation: a convexity test in the polygon's plane, then the fan or ear clipping.
#include "camview/model/polygon_triangulation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace camview::detail {

namespace {

constexpr double PI = 3.14159265358979323846;

// The ear search's budget: this many corner tests per corner of the ring and square root of its
// size. The searches of simple polygons over the grid, random and star-shaped ones of up to
// 100000 corners, took less than a tenth of it.
constexpr double TESTS_PER_CORNER = 64;

struct Point2 {
    double x;
    double y;
};

// Twice the signed area of the triangle (a, b, c): positive when it turns counter-clockwise.
// Differences and products of float coordinates are formed in double, where they are exact or
// nearly so, so that the sign is trustworthy down to collinear corners.
double turn(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The polygon's corners seen in the coordinate plane most nearly parallel to it: the axis along
// which its Newell normal is largest is dropped, and the two others are ordered so that the
// polygon runs counter-clockwise in the plane.
class PlaneProjection {
  public:
    // False when the polygon has no direction: its Newell normal is zero or not finite.
    bool project(const Vector3* polygon, size_t count) {
        corners = polygon;
        double normal[3] = {0, 0, 0};
        for (size_t i = 0; i < count; ++i) {
            const Vector3& c = polygon[i];
            const Vector3& d = polygon[(i + 1) % count];
            normal[0] += (static_cast<double>(c.y) - d.y) * (static_cast<double>(c.z) + d.z);
            normal[1] += (static_cast<double>(c.z) - d.z) * (static_cast<double>(c.x) + d.x);
            normal[2] += (static_cast<double>(c.x) - d.x) * (static_cast<double>(c.y) + d.y);
        }
        const double size[3] = {std::fabs(normal[0]), std::fabs(normal[1]), std::fabs(normal[2])};
        const int dropped = size[2] >= size[0] && size[2] >= size[1] ? 2
                            : size[0] >= size[1]                     ? 0
                                                                     : 1;
        if (!std::isfinite(size[dropped]) || size[dropped] == 0) {
            return false;
        }
        // (u, v, dropped) is a right-handed order of the axes; swapping u and v turns the
        // polygon round when its normal points down the dropped axis.
        u = (dropped + 1) % 3;
        v = (dropped + 2) % 3;
        if (normal[dropped] < 0) {
            std::swap(u, v);
        }
        return true;
    }

    Point2 operator()(size_t i) const {
        return {component(corners[i], u), component(corners[i], v)};
    }

  private:
    const Vector3* corners = nullptr;
    int u = 0;
    int v = 1;
};

// Whether b bends the outline a, b, c inwards by more than the rounding of float corners can
// explain: b lies further right of the line from a to c than a few units in the last place of
// the coordinates. A corner meant to lie on the line (a collinear corner of a modelled outline)
// is therefore not reflex.
bool bendsInwards(const Point2& a, const Point2& b, const Point2& c, double bend) {
    const double scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y),
                                   std::fabs(c.x), std::fabs(c.y)});
    const double chord = std::max(std::fabs(c.x - a.x), std::fabs(c.y - a.y));
    return bend < -4 * FLT_EPSILON * scale * chord;
}

bool samePoint(const Point2& p, const Point2& q) { return p.x == q.x && p.y == q.y; }

// Whether the fan from the first corner covers the polygon exactly: no corner bends inwards or
// turns back along its edge, and the outline turns round once (a star drawn in one stroke turns
// only one way, but twice). A repeated corner turns once, at its first copy, between the corners
// on either side that differ from it. Fewer than five corners, each turning by less than half a
// circle, cannot turn round twice.
bool isConvex(const PlaneProjection& point, size_t count) {
    double turning = 0;
    for (size_t i = 0; i < count; ++i) {
        const Point2 a = point((i + count - 1) % count);
        const Point2 b = point(i);
        if (samePoint(a, b)) {
            continue;
        }
        size_t after = (i + 1) % count;
        while (samePoint(point(after), b)) {
            after = (after + 1) % count;
        }
        const Point2 c = point(after);
        const double bend = turn(a, b, c);
        if (bendsInwards(a, b, c, bend)) {
            return false;
        }
        const double forward = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        if (forward < 0 && !bendsInwards(a, b, c, -std::fabs(bend))) {
            return false;
        }
        if (count >= 5) {
            turning += std::atan2(bend, forward);
        }
    }
    return count < 5 || turning < 3 * PI;
}

void appendFan(size_t count, std::vector<uint32_t>& triangles) {
    for (uint32_t i = 1; i + 1 < count; ++i) {
        triangles.insert(triangles.end(), {0, i, i + 1});
    }
}

// Whether p lies inside the counter-clockwise triangle (a, b, c) or on its border.
bool inTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p) {
    return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

// A set of corners kept both in a list and in a square grid of cells over the bounds of a ring
// (about one cell per corner of the ring, each cell a list linked through the corners), so that
// the search for a corner inside a triangle reads either the cells under the triangle or the
// list, whichever is shorter.
class CornerGrid {
  public:
    explicit CornerGrid(const std::vector<Point2>& ring)
        : points(ring),
          nextInCell(ring.size(), NO_CORNER),
          inCell(ring.size(), 0),
          placeInList(ring.size(), NO_CORNER) {
        low = high = ring[0];
        for (const Point2& p : ring) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        side =
            std::max<size_t>(1, static_cast<size_t>(std::sqrt(static_cast<double>(ring.size()))));
        scaleX = high.x > low.x ? static_cast<double>(side) / (high.x - low.x) : 0;
        scaleY = high.y > low.y ? static_cast<double>(side) / (high.y - low.y) : 0;
        cellFirst.assign(side * side, NO_CORNER);
    }

    bool contains(uint32_t corner) const { return placeInList[corner] != NO_CORNER; }

    void add(uint32_t corner) {
        if (contains(corner)) {
            return;
        }
        placeInList[corner] = static_cast<uint32_t>(list.size());
        list.push_back(corner);
        if (inCell[corner] == 0) {
            inCell[corner] = 1;
            const size_t cell = cellOf(points[corner]);
            nextInCell[corner] = cellFirst[cell];
            cellFirst[cell] = corner;
        }
    }

    // Takes a corner out of the list at once and out of its cell when the cell is next read.
    void remove(uint32_t corner) {
        if (!contains(corner)) {
            return;
        }
        const uint32_t place = placeInList[corner];
        list[place] = list.back();
        placeInList[list[place]] = place;
        list.pop_back();
        placeInList[corner] = NO_CORNER;
    }

    // Whether found(corner) holds for a corner of the set in the box from boxLow to boxHigh, or
    // near it; step() is called for every cell and corner read.
    template <typename Found, typename Step>
    bool anyIn(const Point2& boxLow, const Point2& boxHigh, Found found, Step step) {
        const size_t x0 = column(boxLow.x), x1 = column(boxHigh.x);
        const size_t y0 = row(boxLow.y), y1 = row(boxHigh.y);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > list.size()) {
            for (uint32_t corner : list) {
                step();
                if (found(corner)) {
                    return true;
                }
            }
            return false;
        }
        for (size_t y = y0; y <= y1; ++y) {
            for (size_t x = x0; x <= x1; ++x) {
                step();
                if (anyInCell(y * side + x, found, step)) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    static constexpr uint32_t NO_CORNER = UINT32_MAX;

    template <typename Found, typename Step>
    bool anyInCell(size_t cell, Found found, Step step) {
        uint32_t* link = &cellFirst[cell];
        while (*link != NO_CORNER) {
            const uint32_t corner = *link;
            step();
            if (!contains(corner)) {
                *link = nextInCell[corner];
                inCell[corner] = 0;
                continue;
            }
            if (found(corner)) {
                return true;
            }
            link = &nextInCell[corner];
        }
        return false;
    }

    static size_t clamp(double position, double scale, size_t side) {
        const double cell = position * scale;
        return cell <= 0 ? 0 : std::min(side - 1, static_cast<size_t>(cell));
    }
    size_t column(double x) const { return clamp(x - low.x, scaleX, side); }
    size_t row(double y) const { return clamp(y - low.y, scaleY, side); }
    size_t cellOf(const Point2& p) const { return row(p.y) * side + column(p.x); }

    const std::vector<Point2>& points;
    std::vector<uint32_t> list;
    std::vector<uint32_t> cellFirst;
    std::vector<uint32_t> nextInCell;
    std::vector<char> inCell;
    std::vector<uint32_t> placeInList;  // NO_CORNER for a corner not in the set
    Point2 low{};
    Point2 high{};
    size_t side = 1;
    double scaleX = 0;
    double scaleY = 0;
};

// Ear clipping over a ring of the polygon's corners in the plane. Only corners that are not
// strictly convex can lie inside an ear, so those are kept in a grid, each entered when it
// becomes one and taken out when it stops being one. So that a degenerate ring of many corners
// cannot take time far beyond its size, the search has a budget of corner tests; once it is spent,
// what remains is fanned. A simple polygon's search stays well below it.
class EarClipper {
  public:
    EarClipper(const PlaneProjection& point, size_t count)
        : points(projected(point, count)),
          next(count),
          previous(count),
          budget(static_cast<size_t>(TESTS_PER_CORNER * static_cast<double>(count) *
                                     std::sqrt(static_cast<double>(count)))),
          grid(points) {
        for (size_t i = 0; i < count; ++i) {
            next[i] = static_cast<uint32_t>((i + 1) % count);
            previous[i] = static_cast<uint32_t>((i + count - 1) % count);
        }
        for (uint32_t i = 0; i < count; ++i) {
            updateReflex(i);
        }
    }

    // Cuts ears while there are any, then fans what remains (the last triangle, or a ring in
    // which no corner is an ear).
    void clip(std::vector<uint32_t>& triangles) {
        size_t remaining = points.size();
        uint32_t corner = 0;
        for (size_t misses = 0; remaining > 3 && misses < remaining && budget > 0;) {
            if (!isEar(corner)) {
                corner = next[corner];
                ++misses;
                continue;
            }
            const uint32_t before = previous[corner];
            const uint32_t after = next[corner];
            triangles.insert(triangles.end(), {before, corner, after});
            next[before] = after;
            previous[after] = before;
            --remaining;
            grid.remove(corner);
            updateReflex(before);
            updateReflex(after);
            corner = after;
            misses = 0;
        }
        for (uint32_t i = next[corner]; next[i] != corner; i = next[i]) {
            triangles.insert(triangles.end(), {corner, i, next[i]});
        }
    }

  private:
    static std::vector<Point2> projected(const PlaneProjection& point, size_t count) {
        std::vector<Point2> ring(count);
        for (size_t i = 0; i < count; ++i) {
            ring[i] = point(i);
        }
        return ring;
    }

    // Keeps in the grid the corners that are not strictly convex: reflex or collinear corners,
    // which may lie inside another's ear.
    void updateReflex(uint32_t i) {
        if (turn(points[previous[i]], points[i], points[next[i]]) <= 0) {
            grid.add(i);
        } else {
            grid.remove(i);
        }
    }

    // A strictly convex corner whose triangle with its two neighbours holds no other corner of
    // the ring, not even on its border; one at the very place of a triangle's corner (a polygon
    // that returns to a corner, as along a cut into a hole) does not count. A corner whose
    // triangle is empty because it repeats a neighbour, or because both neighbours are at one
    // place (a spike out and back), is an ear too: cutting it leaves the outline's area as it was.
    bool isEar(uint32_t corner) {
        --budget;
        const Point2& a = points[previous[corner]];
        const Point2& b = points[corner];
        const Point2& c = points[next[corner]];
        if (samePoint(a, b) || samePoint(b, c) || samePoint(a, c)) {
            return true;
        }
        if (turn(a, b, c) <= 0) {
            return false;
        }
        const Point2 low{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
        const Point2 high{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
        return !grid.anyIn(
            low, high,
            [&](uint32_t i) {
                const Point2& p = points[i];
                return !samePoint(p, a) && !samePoint(p, b) && !samePoint(p, c) &&
                       inTriangle(a, b, c, p);
            },
            [&] { budget -= budget > 0 ? 1 : 0; });
    }

    std::vector<Point2> points;
    std::vector<uint32_t> next;
    std::vector<uint32_t> previous;
    size_t budget;  // corner tests left
    CornerGrid grid;
};

}  // namespace

void triangulatePolygon(const Vector3* corners, std::size_t count,
                        std::vector<std::uint32_t>& triangles) {
    if (count < 3) {
        return;
    }
    PlaneProjection projection;
    if (count == 3 || !projection.project(corners, count) || isConvex(projection, count)) {
        appendFan(count, triangles);
        return;
    }
    EarClipper(projection, count).clip(triangles);
}

}  // namespace camview::detail
