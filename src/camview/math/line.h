// An infinite straight line in 3-D space: a direction and a point on it.
#pragma once

#include <vector>

#include "camview/math/export.h"
#include "camview/math/vector.h"

// The points of the line are point + t * direction for every real t. The direction's length is
// free; only the two sphere operations change it (to unit length).
class CAMVIEW_MATH_EXPORT Line {
  public:
    Line(const Vector3& lineDirection, const Vector3& linePoint);
    // A line in the plane z = 0.
    Line(const Vector2& lineDirection, const Vector2& linePoint);
    // The 2-D line y = slope * x + intercept in the plane z = 0.
    Line(float slope, float intercept);

    void set(const Vector3& lineDirection, const Vector3& linePoint);
    void set(const Vector2& lineDirection, const Vector2& linePoint);
    void set(float slope, float intercept);

    const Vector3& getDirection() const { return direction; }
    const Vector3& getPoint() const { return point; }

    // Writes the direction and the point to standard output.
    void print() const;

    // The crossing point; for skew lines the point of this line nearest to the other; (NaN, NaN,
    // NaN) when the directions are parallel.
    Vector3 intersect(const Line& other) const;
    // Whether the directions are not parallel (skew lines count as intersecting).
    bool isIntersected(const Line& other) const;

    // These two first make the direction unit length and keep it so.
    bool isNearSphere(const Vector3& center, float radius);
    // None, one (touching) or two points (entry, then exit along the direction).
    std::vector<Vector3> intersectSphere(const Vector3& center, float radius);

  private:
    Vector3 direction;
    Vector3 point;
};
