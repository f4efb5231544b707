// Plane: construction, distances, normalisation, intersections and printing.
#include "camview/math/plane.h"

#include <iostream>
#include <locale>
#include <sstream>

#include "camview/math/constants.h"

namespace {

Vector3 nanVector() { return Vector3(quietNaN(), quietNaN(), quietNaN()); }

}  // namespace

Plane::Plane() : normal(0, 0, 1), d(0), normalLength(1), distance(0) {}

// Members initialise in declaration order, so normal and normalLength are ready before distance
// divides by the length: (0, 0, 2, -6) gives length 2 and distance 3, the plane z = 3.
Plane::Plane(float a, float b, float c, float constant)
    : normal(a, b, c),
      d(constant),
      normalLength(normal.length()),
      distance(-constant / normalLength) {}

Plane::Plane(const Vector3& planeNormal, const Vector3& point)
    : normal(planeNormal),
      d(-planeNormal.dot(point)),
      normalLength(planeNormal.length()),
      distance(planeNormal.dot(point) / normalLength) {}

void Plane::set(float a, float b, float c, float constant) { *this = Plane(a, b, c, constant); }

void Plane::set(const Vector3& planeNormal, const Vector3& point) {
    *this = Plane(planeNormal, point);
}

float Plane::signedDistance(const Vector3& point) const {
    // The division allows for a normal of any non-zero length: with (0, 0, 2, -6), the point (0,
    // 0, 5) gives (10 - 6) / 2 = 2.
    return (normal.dot(point) + d) / normalLength;
}

void Plane::normalize() {
    const float k = 1.0f / normalLength;
    normal *= k;
    d *= k;
    normalLength = 1;
    // At unit length -d / normalLength is just -d.
    distance = -d;
}

Vector3 Plane::intersect(const Line& line) const {
    const Vector3& v = line.getDirection();
    const Vector3& p = line.getPoint();
    const float k = normal.dot(v);
    // The test is exact: a line lying in the plane also ends here, while a nearly parallel one is
    // still solved.
    if (k == 0) {
        return nanVector();
    }
    const float t = -(normal.dot(p) + d) / k;
    return p + v * t;
}

Line Plane::intersect(const Plane& other) const {
    const Vector3 v = normal.cross(other.normal);
    if (v.x == 0 && v.y == 0 && v.z == 0) {
        return Line(nanVector(), nanVector());
    }
    // The point is (w x v) / |v|^2. For x = 2 and y = 3, v = (0, 0, 1) and w = (-3, 2, 0), which
    // gives (2, 3, 0).
    const Vector3 w = normal * other.d - other.normal * d;
    const Vector3 wv = w.cross(v);
    const float s = v.dot(v);
    return Line(v, Vector3(wv.x / s, wv.y / s, wv.z / s));
}

bool Plane::isIntersected(const Line& line) const {
    return !(normal.dot(line.getDirection()) == 0);
}

bool Plane::isIntersected(const Plane& other) const {
    const Vector3 v = normal.cross(other.normal);
    return !(v.x == 0 && v.y == 0 && v.z == 0);
}

void Plane::print() const {
    // A fresh stream, so that the default six-digit format holds whatever std::cout was set to.
    std::ostringstream text;
    // Keeps a global locale from changing the decimal point.
    text.imbue(std::locale::classic());
    text << "Plane(" << normal.x << ", " << normal.y << ", " << normal.z << ", " << d << ")\n";
    std::cout << text.str() << std::flush;
}
