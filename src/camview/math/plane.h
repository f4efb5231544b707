// An infinite plane a*x + b*y + c*z + d = 0, with its normal's length and its signed distance
// from the origin kept alongside.
#pragma once

#include "camview/math/export.h"
#include "camview/math/line.h"
#include "camview/math/vector.h"

// After every constructor, set and normalize: normalLength = |normal| and distance =
// -d / normalLength. A zero normal is not rejected; it makes the distance non-finite.
class CAMVIEW_MATH_EXPORT Plane {
  public:
    // The plane z = 0 with its normal along +Z.
    Plane();
    // The plane a*x + b*y + c*z + constant = 0.
    Plane(float a, float b, float c, float constant);
    // The plane through point perpendicular to planeNormal, which is kept as given.
    Plane(const Vector3& planeNormal, const Vector3& point);

    void set(float a, float b, float c, float constant);
    void set(const Vector3& planeNormal, const Vector3& point);

    const Vector3& getNormal() const { return normal; }
    float getD() const { return d; }
    float getNormalLength() const { return normalLength; }
    float getDistance() const { return distance; }

    // Positive on the side the normal points to.
    float signedDistance(const Vector3& point) const;
    // Scales the coefficients so that the normal has unit length.
    void normalize();

    // Where the infinite line crosses the plane (also behind its point); (NaN, NaN, NaN) when the
    // line is parallel to the plane.
    Vector3 intersect(const Line& line) const;
    // The common line, its point the one nearest to the origin; all six components NaN when the
    // planes are parallel.
    Line intersect(const Plane& other) const;
    bool isIntersected(const Line& line) const;
    bool isIntersected(const Plane& other) const;

    // Writes "Plane(a, b, c, d)" and a newline to standard output.
    void print() const;

  private:
    Vector3 normal;
    float d;
    float normalLength;
    float distance;
};
