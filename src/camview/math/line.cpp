// Line: construction, printing, line-line intersection and the sphere tests.
#include "camview/math/line.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "camview/math/constants.h"

namespace {

void writeVector(std::ostream& out, const Vector3& v) {
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace

Line::Line(const Vector3& lineDirection, const Vector3& linePoint)
    : direction(lineDirection), point(linePoint) {}

Line::Line(const Vector2& lineDirection, const Vector2& linePoint)
    : direction(lineDirection.x, lineDirection.y, 0), point(linePoint.x, linePoint.y, 0) {}

// Each step of the parameter t advances x by 1, so t equals x here; a vertical line needs another
// constructor.
Line::Line(float slope, float intercept) : direction(1, slope, 0), point(0, intercept, 0) {}

// The new Line is complete before it is assigned, so the arguments may refer to this line's own
// direction or point.
void Line::set(const Vector3& lineDirection, const Vector3& linePoint) {
    *this = Line(lineDirection, linePoint);
}

void Line::set(const Vector2& lineDirection, const Vector2& linePoint) {
    *this = Line(lineDirection, linePoint);
}

void Line::set(float slope, float intercept) { *this = Line(slope, intercept); }

void Line::print() const {
    // A fresh stream, so that the default six-digit format holds whatever std::cout was set to.
    std::ostringstream text;
    // A new stream starts with the global locale, which could bring in decimal commas or digit
    // grouping.
    text.imbue(std::locale::classic());
    text << "Line\n====\nDirection: ";
    writeVector(text, direction);
    text << "\n    Point: ";
    writeVector(text, point);
    text << '\n';
    std::cout << text.str() << std::flush;
}

Vector3 Line::intersect(const Line& other) const {
    const Vector3 c = direction.cross(other.direction);
    const float s = c.dot(c);
    if (s == 0) {
        return Vector3(quietNaN(), quietNaN(), quietNaN());
    }
    // Crossing with other.direction cancels the other line's unknown parameter; the projection
    // onto c, divided by c's squared length, leaves t. Neither direction has to be unit length.
    const float t = (other.point - point).cross(other.direction).dot(c) / s;
    return point + direction * t;
}

// Only the directions are compared, so a line does not count as intersecting itself.
bool Line::isIntersected(const Line& other) const {
    const Vector3 c = direction.cross(other.direction);
    return !(c.x == 0 && c.y == 0 && c.z == 0);
}

bool Line::isNearSphere(const Vector3& center, float radius) {
    direction.normalize();
    const Vector3 q = center - point;
    const float a = q.dot(direction);
    // Written as a negated "farther than" so that a NaN counts as near.
    return !(radius * radius < q.dot(q) - a * a);
}

std::vector<Vector3> Line::intersectSphere(const Vector3& center, float radius) {
    std::vector<Vector3> points;
    direction.normalize();
    const Vector3 q = center - point;
    const float a = q.dot(direction);
    const float r2 = radius * radius;
    // Squared distance from the centre to the line, by Pythagoras; this holds only because
    // direction is now unit length. With point (-10, 3, 0), direction (1, 0, 0) and a radius 5
    // sphere at the origin, a = 10, h2 = 109 - 100 = 9 and b = 4, giving x = -4 and x = 4.
    const float h2 = q.dot(q) - a * a;
    if (r2 < h2) {
        return points;
    }
    const float k = r2 - h2;
    if (k < EPSILON) {
        points.push_back(point + direction * a);
        return points;
    }
    const float b = std::sqrt(k);
    points.push_back(point + direction * (a - b));
    points.push_back(point + direction * (a + b));
    return points;
}
