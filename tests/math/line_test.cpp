// Line: construction, printing, line-line intersection and the sphere tests.
#include "camview/math/line.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace {

// Exercises lines held as a direction and a point: how they are built and printed, where they meet
// other lines, and where they cross spheres. Most tests walk a table of cases whose name is
// attached to a failure. Line-line queries work on constant lines, whereas the sphere queries
// rewrite the stored direction to unit length, so those tests give each query a fresh line.
// Results without an answer are checked as NaN vectors or empty lists.
Line xAxis() { return Line(Vector3(1, 0, 0), Vector3(0, 0, 0)); }

}  // namespace

TEST(Line, ConstructorsAndSetStoreDirectionAndPoint) {
    struct Case {
        const char* name;
        Line line;
        Vector3 direction;
        Vector3 point;
    };
    // The three lines start as the x axis, so a setter that left the direction untouched would be
    // noticed.
    Line set3 = xAxis(), set2 = xAxis(), setSlope = xAxis();
    set3.set(Vector3(4, 5, 6), Vector3(-1, -2, -3));
    set2.set(Vector2(7, 8), Vector2(9, 10));
    setSlope.set(-0.5f, 3);
    // Two-dimensional input gets z = 0. Slope m and intercept b become direction (1, m, 0) through
    // (0, b, 0), so slope 2 and intercept 1 give (1, 2, 0) and (0, 1, 0).
    const Case cases[] = {
        {"3-D", Line(Vector3(0, 0, -2), Vector3(1, 2, 3)), {0, 0, -2}, {1, 2, 3}},
        {"2-D", Line(Vector2(3, 4), Vector2(5, 6)), {3, 4, 0}, {5, 6, 0}},
        {"slope and intercept", Line(2, 1), {1, 2, 0}, {0, 1, 0}},
        {"set 3-D", set3, {4, 5, 6}, {-1, -2, -3}},
        {"set 2-D", set2, {7, 8, 0}, {9, 10, 0}},
        {"set slope", setSlope, {1, -0.5f, 0}, {0, 3, 0}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.line.getDirection(), row.direction) << row.name;
        EXPECT_EQ(row.line.getPoint(), row.point) << row.name;
    }
}

TEST(Line, PrintWritesDirectionAndPointInDefaultFormat) {
    struct Case {
        const char* name;
        Line line;
        const char* text;
    };
    // Default format keeps six significant digits: 1234567 becomes 1.23457e+06, while 100000 still
    // fits without an exponent. Negative zero keeps its sign.
    const Case cases[] = {
        {"plain", Line(Vector3(1, 0.5f, 0), Vector3(0, 2, 0)),
         "Line\n====\nDirection: (1, 0.5, 0)\n    Point: (0, 2, 0)\n"},
        {"six digits and exponents",
         Line(Vector3(1.0f / 3, -2.5e-7f, 1234567), Vector3(-0.0f, 1e6f, 100000)),
         "Line\n====\nDirection: (0.333333, -2.5e-07, 1.23457e+06)\n    Point: (-0, 1e+06, "
         "100000)\n"},
    };
    for (const Case& row : cases) {
        // The capture helper switches the stream to fixed notation first, so this passes only if
        // printing does not take over the stream's own format.
        EXPECT_EQ(captureStdout([&] { row.line.print(); }), row.text) << row.name;
    }
}

TEST(Line, IntersectsOtherLines) {
    struct Case {
        const char* name;
        Line a;
        Line b;
        bool intersected;
        Vector3 point;  // unused when the lines are parallel
    };
    // For skew lines the answer lies on the line the method is called on, so swapping the two
    // changes it from (0, 0, 0) to (0, 0, 1). Lines extend both ways: from (5, 5, 5) the origin is
    // reached at parameter -5. Directions need not be unit length, and a zero direction counts as
    // parallel.
    const Case cases[] = {
        {"crossing", xAxis(), Line(Vector3(0, 1, 0), Vector3(1, -1, 0)), true, {1, 0, 0}},
        {"skew: nearest point of the first",
         xAxis(),
         Line(Vector3(0, 1, 0), Vector3(0, 0, 1)),
         true,
         {0, 0, 0}},
        {"skew the other way", Line(Vector3(0, 1, 0), Vector3(0, 0, 1)), xAxis(), true, {0, 0, 1}},
        {"long directions",
         Line(Vector3(2, 2, 0), Vector3(0, 0, 0)),
         Line(Vector3(0, 5, 0), Vector3(4, 0, 0)),
         true,
         {4, 4, 0}},
        {"behind the point",
         Line(Vector3(1, 1, 1), Vector3(5, 5, 5)),
         Line(Vector3(1, 0, 0), Vector3(0, 0, 0)),
         true,
         {0, 0, 0}},
        {"parallel", xAxis(), Line(Vector3(3, 0, 0), Vector3(0, 1, 0)), false, {}},
        {"opposite", xAxis(), Line(Vector3(-1, 0, 0), Vector3(0, 0, 7)), false, {}},
        {"same line", xAxis(), xAxis(), false, {}},
        {"zero direction", Line(Vector3(0, 0, 0), Vector3(1, 1, 1)), xAxis(), false, {}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.a.isIntersected(row.b), row.intersected) << row.name;
        if (row.intersected) {
            expectNearVector(row.a.intersect(row.b), row.point, 1e-6f, row.name);
        } else {
            // No intersection is reported as a NaN in each component, with the exact bit pattern
            // checked.
            expectNaNVector(row.a.intersect(row.b), row.name);
        }
    }
}

TEST(Line, MeetsSpheresInOrderAlongTheDirection) {
    struct Case {
        const char* name;
        Line line;
        Vector3 center;
        float radius;
        bool near;
        std::vector<Vector3> points;
    };
    // Points come in the order the direction passes them, so reversing the direction swaps them.
    // For the chord at x = 3 in a sphere of radius 5, the half length is sqrt(25 - 9) = 4, giving
    // y = -4 and then 4. A touching line yields one point, not two equal ones. The 3-D miss passes
    // the centre at sqrt(2), beyond radius 1.
    const Case cases[] = {
        {"through the centre", xAxis(), {0, 0, 0}, 1, true, {{-1, 0, 0}, {1, 0, 0}}},
        {"reversed direction",
         Line(Vector3(-4, 0, 0), Vector3(0, 0, 0)),
         {0, 0, 0},
         1,
         true,
         {{1, 0, 0}, {-1, 0, 0}}},
        {"sphere behind the point",
         Line(Vector3(2, 0, 0), Vector3(10, 0, 0)),
         {0, 0, 0},
         2,
         true,
         {{-2, 0, 0}, {2, 0, 0}}},
        {"off-centre chord",
         Line(Vector3(0, 1, 0), Vector3(3, 0, 0)),
         {0, 0, 0},
         5,
         true,
         {{3, -4, 0}, {3, 4, 0}}},
        {"touching", xAxis(), {0, 1, 0}, 1, true, {{0, 0, 0}}},
        {"missing", xAxis(), {0, 2, 0}, 1, false, {}},
        {"missing in 3-D", Line(Vector3(0, 0, 1), Vector3(1, 1, 0)), {0, 0, 0}, 1, false, {}},
    };
    for (const Case& row : cases) {
        Line nearTest = row.line;
        EXPECT_EQ(nearTest.isNearSphere(row.center, row.radius), row.near) << row.name;
        // A second copy, so that this query also starts from the original direction and not from
        // the unit one left by the first.
        Line meetTest = row.line;
        const std::vector<Vector3> points = meetTest.intersectSphere(row.center, row.radius);
        // Stops the test on a different count, since the loop below indexes both lists.
        ASSERT_EQ(points.size(), row.points.size()) << row.name;
        for (size_t i = 0; i < points.size(); ++i) {
            expectNearVector(points[i], row.points[i], 1e-5f,
                             std::string(row.name) + ", point " + std::to_string(i));
        }
    }
}

TEST(Line, SphereOperationsStoreAUnitDirection) {
    struct Case {
        const char* name;
        Vector3 direction;
        Vector3 unit;
    };
    // The second direction has length 5, so -3 and 4 become -0.6 and 0.8.
    const Case cases[] = {
        {"along x", {2, 0, 0}, {1, 0, 0}},
        {"3-4-5", {0, -3, 4}, {0, -0.6f, 0.8f}},
    };
    for (const Case& row : cases) {
        Line near(row.direction, Vector3(0, 0, 0));
        near.isNearSphere(Vector3(0, 0, 0), 1);
        Line meet(row.direction, Vector3(0, 0, 0));
        meet.intersectSphere(Vector3(0, 0, 0), 1);
        expectNearVector(near.getDirection(), row.unit, 1e-7f, std::string(row.name) + " near");
        expectNearVector(meet.getDirection(), row.unit, 1e-7f, std::string(row.name) + " meet");
        EXPECT_EQ(near.getDirection(), meet.getDirection()) << row.name;
    }
    // Halving (2, 0, 0) is exact in floating point, so this comparison needs no tolerance.
    Line unitX(Vector3(2, 0, 0), Vector3(0, 0, 0));
    unitX.isNearSphere(Vector3(0, 0, 0), 1);
    EXPECT_EQ(unitX.getDirection(), Vector3(1, 0, 0));
}

TEST(Line, NonFiniteSphereInputsCountAsNear) {
    Line line = xAxis();
    EXPECT_TRUE(line.isNearSphere(Vector3(0, 5, 0), std::nanf("")));
    // Scaling a zero direction to unit length produces NaN. The sphere's centre is 5 away from the
    // point and its radius is 1, so the positive answer comes from the NaN and not from the
    // distance.
    Line zero(Vector3(0, 0, 0), Vector3(0, 0, 0));
    EXPECT_TRUE(zero.isNearSphere(Vector3(0, 5, 0), 1));
    EXPECT_TRUE(std::isnan(zero.getDirection().x));
    Line zeroMeet(Vector3(0, 0, 0), Vector3(0, 0, 0));
    // An empty result passes too. If points are returned, one non-finite component in each is
    // enough.
    for (const Vector3& p : zeroMeet.intersectSphere(Vector3(0, 5, 0), 1)) {
        EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}
