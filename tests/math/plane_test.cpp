// Plane: construction, distances, normalisation, intersections and printing.
#include "camview/math/plane.h"

#include <cmath>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace {

// The plane z = 0 with a unit normal, so its d and its distance are both 0.
const Plane GROUND(Vector3(0, 0, 1), Vector3(0, 0, 0));

// Both halves of the line must be NaN. The suffix added to the message tells which half failed.
void expectNaNLine(const Line& line, const std::string& what) {
    expectNaNVector(line.getDirection(), what + " direction");
    expectNaNVector(line.getPoint(), what + " point");
}

}  // namespace

// The rows follow d = -(normal · point) and distance = -d / length. Normal (0, 0, 2) through (0,
// 0, 3) gives d = -6, length 2 and distance 3. The distance is signed: it is -4 for the normal (0,
// -2, 0), which points from the plane back past the origin's side.
TEST(Plane, ConstructionKeepsLengthAndDistance) {
    struct Case {
        const char* name;
        Plane plane;
        Vector3 normal;
        float d;
        float normalLength;
        float distance;
    };
    // Both start as default planes, so set() must replace the normal, d, length and distance
    // together. The last two rows repeat the values expected from the matching constructors.
    Plane setByPoint, setByCoefficients;
    setByPoint.set(Vector3(0, 0, 2), Vector3(0, 0, 3));
    setByCoefficients.set(0, 3, 4, 10);
    const Case cases[] = {
        {"default", Plane(), {0, 0, 1}, 0, 1, 0},
        {"ground", GROUND, {0, 0, 1}, 0, 1, 0},
        {"long normal through a point",
         Plane(Vector3(0, 0, 2), Vector3(0, 0, 3)),
         {0, 0, 2},
         -6,
         2,
         3},
        {"normal points away from the origin",
         Plane(Vector3(0, -2, 0), Vector3(1, 4, 7)),
         {0, -2, 0},
         8,
         2,
         -4},
        {"coefficients x = 1", Plane(1, 0, 0, -1), {1, 0, 0}, -1, 1, 1},
        {"coefficients 3-4-5", Plane(0, 3, 4, 10), {0, 3, 4}, 10, 5, -2},
        {"set by point", setByPoint, {0, 0, 2}, -6, 2, 3},
        {"set by coefficients", setByCoefficients, {0, 3, 4}, 10, 5, -2},
    };
    for (const Case& row : cases) {
        // The normal is compared as given: construction must not scale it to unit length.
        EXPECT_EQ(row.plane.getNormal(), row.normal) << row.name;
        EXPECT_EQ(row.plane.getD(), row.d) << row.name;
        EXPECT_EQ(row.plane.getNormalLength(), row.normalLength) << row.name;
        EXPECT_EQ(row.plane.getDistance(), row.distance) << row.name;
    }
}

TEST(Plane, ZeroNormalIsKeptWithANonFiniteDistance) {
    const Plane fromPoint(Vector3(0, 0, 0), Vector3(1, 2, 3));
    const Plane fromCoefficients(0, 0, 0, 5);
    for (const Plane& plane : {fromPoint, fromCoefficients}) {
        EXPECT_EQ(plane.getNormalLength(), 0.0f);
        // Accepts infinity as well as NaN. What matters is that a plane without a direction never
        // yields a usable distance.
        EXPECT_FALSE(std::isfinite(plane.getDistance()));
        EXPECT_FALSE(std::isfinite(plane.signedDistance(Vector3(1, 1, 1))));
    }
}

TEST(Plane, SignedDistanceAndNormalize) {
    Plane plane(Vector3(0, 0, 2), Vector3(0, 0, 3));
    struct Case {
        Vector3 point;
        float distance;
    };
    // For (0, 0, 5) the long normal gives (2*5 - 6) / 2 = 2, and the unit normal 5 - 3 = 2. Points
    // on the side the normal faces are positive.
    const Case cases[] = {{{0, 0, 5}, 2}, {{7, -8, 3}, 0}, {{0, 0, 0}, -3}, {{1, 1, -1}, -4}};
    // The first pass measures with a normal of length 2, the second after normalize(). The same
    // distances must come out, so signedDistance has to allow for the length.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& row : cases) {
            EXPECT_FLOAT_EQ(plane.signedDistance(row.point), row.distance)
                << "pass " << pass << ", z = " << row.point.z;
        }
        // This also runs after the second pass, so the checks below see a plane normalised twice.
        // A repeated call must change nothing.
        plane.normalize();
    }
    EXPECT_EQ(plane.getNormal(), Vector3(0, 0, 1));
    EXPECT_EQ(plane.getD(), -3.0f);
    EXPECT_EQ(plane.getNormalLength(), 1.0f);
    EXPECT_EQ(plane.getDistance(), 3.0f);

    Plane tilted(0, 3, 4, 10);
    tilted.normalize();
    expectNearVector(tilted.getNormal(), Vector3(0, 0.6f, 0.8f), 1e-7f, "tilted normal");
    // Normalising divides d by the same length as the normal, 10 / 5 = 2. Scaling only the normal
    // would move the plane.
    EXPECT_FLOAT_EQ(tilted.getD(), 2.0f);
    EXPECT_EQ(tilted.getDistance(), -tilted.getD());
}

TEST(Plane, IntersectsLines) {
    // Lines are given as direction, then point, and extend both ways, so a plane behind the point
    // is still hit. In the oblique case (1, 1, 2) + 2 * (1, 0, -1) gives (3, 1, 0). The short
    // direction needs a parameter of 1000 and must not be mistaken for parallel. A line lying
    // inside the plane and one with zero direction both count as not intersecting.
    struct Case {
        const char* name;
        Plane plane;
        Line line;
        bool intersected;
        Vector3 point;  // unused when the line is parallel
    };
    const Case cases[] = {
        {"straight down", GROUND, Line(Vector3(0, 0, -1), Vector3(0, 0, 10)), true, {0, 0, 0}},
        {"behind the point", GROUND, Line(Vector3(0, 0, 1), Vector3(0, 0, 10)), true, {0, 0, 0}},
        {"oblique", GROUND, Line(Vector3(1, 0, -1), Vector3(1, 1, 2)), true, {3, 1, 0}},
        {"long normal",
         Plane(Vector3(0, 0, 2), Vector3(0, 0, 3)),
         Line(Vector3(1, 1, 1), Vector3(0, 0, 0)),
         true,
         {3, 3, 3}},
        {"short direction",
         Plane(1, 0, 0, -1),
         Line(Vector3(0.001f, 0.001f, 0), Vector3(0, 0, 0)),
         true,
         {1, 1, 0}},
        {"parallel above", GROUND, Line(Vector3(1, 0, 0), Vector3(0, 0, 5)), false, {}},
        {"parallel inside", GROUND, Line(Vector3(1, 0, 0), Vector3(0, 0, 0)), false, {}},
        {"zero direction", GROUND, Line(Vector3(0, 0, 0), Vector3(0, 0, 5)), false, {}},
    };
    for (const Case& row : cases) {
        // The predicate and the computed point must agree: where isIntersected is false, intersect
        // returns NaN components instead of failing.
        EXPECT_EQ(row.plane.isIntersected(row.line), row.intersected) << row.name;
        if (row.intersected) {
            expectNearVector(row.plane.intersect(row.line), row.point, 1e-5f, row.name);
        } else {
            expectNaNVector(row.plane.intersect(row.line), row.name);
        }
    }
}

TEST(Plane, IntersectsPlanesInTheLineNearestTheOrigin) {
    struct Case {
        const char* name;
        Plane a;
        Plane b;
        bool intersected;
        Vector3 direction;  // the next two are unused for parallel planes
        Vector3 point;
    };
    // The direction is the cross product a × b of the normals, not scaled to unit length: (0, 0,
    // 2) × (3, 0, 0) = (0, 6, 0). Swapping the planes would reverse it. The point nearest the
    // origin is perpendicular to the direction, as (1, 1, 3) is to (1, -1, 0).
    const Case cases[] = {
        {"x = 1 and y = 2", Plane(1, 0, 0, -1), Plane(0, 1, 0, -2), true, {0, 0, 1}, {1, 2, 0}},
        {"x + y = 2 and z = 3",
         Plane(1, 1, 0, -2),
         Plane(0, 0, 1, -3),
         true,
         {1, -1, 0},
         {1, 1, 3}},
        {"unnormalised", Plane(0, 0, 2, -4), Plane(3, 0, 0, 3), true, {0, 6, 0}, {-1, 0, 2}},
        {"parallel", Plane(0, 0, 1, 0), Plane(0, 0, -2, 5), false, {}, {}},
        {"same plane", GROUND, GROUND, false, {}, {}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.a.isIntersected(row.b), row.intersected) << row.name;
        // Called for parallel planes too, since the NaN line is the expected answer there.
        // Identical planes are treated the same way.
        const Line line = row.a.intersect(row.b);
        if (!row.intersected) {
            expectNaNLine(line, row.name);
            continue;
        }
        expectNearVector(line.getDirection(), row.direction, 1e-6f, row.name);
        expectNearVector(line.getPoint(), row.point, 1e-5f, row.name);
        // Checks independently of the tabulated point that the result lies in both planes.
        EXPECT_NEAR(row.a.signedDistance(line.getPoint()), 0, 1e-5f) << row.name;
        EXPECT_NEAR(row.b.signedDistance(line.getPoint()), 0, 1e-5f) << row.name;
    }
}

TEST(Plane, PrintWritesCoefficientsInDefaultFormat) {
    struct Case {
        const char* name;
        Plane plane;
        const char* text;
    };
    // The default stream format keeps six significant digits, so 123456789 prints as 1.23457e+08.
    // The default plane must print 0 for d, which a negative zero would not.
    const Case cases[] = {
        {"integers", Plane(0, 0, 1, -3), "Plane(0, 0, 1, -3)\n"},
        {"default", Plane(), "Plane(0, 0, 1, 0)\n"},
        {"six digits and exponents", Plane(0.5f, 1e-7f, 123456789.0f, -2.0f / 3),
         "Plane(0.5, 1e-07, 1.23457e+08, -0.666667)\n"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(captureStdout([&] { row.plane.print(); }), row.text) << row.name;
    }
}
