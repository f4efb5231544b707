// Two- and three-component single-precision vectors: plain value types with public components.
#pragma once

#include <cmath>
#include <cstddef>

struct Vector2 {
    float x = 0;
    float y = 0;

    Vector2() = default;
    Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    Vector2 operator+(const Vector2& v) const { return {x + v.x, y + v.y}; }
    Vector2 operator-(const Vector2& v) const { return {x - v.x, y - v.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
    Vector2& operator-=(const Vector2& v) { return *this = *this - v; }
    Vector2& operator*=(float s) { return *this = *this * s; }

    float dot(const Vector2& v) const { return x * v.x + y * v.y; }
    float length() const { return std::sqrt(x * x + y * y); }

    // Scales by the reciprocal of the length without a zero test: a zero vector becomes NaN.
    Vector2& normalize() { return *this *= 1.0f / length(); }

    // Exact component comparison: -0 equals 0 and NaN equals nothing.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3() = default;
    Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    Vector3 operator+(const Vector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(const Vector3& v) { return *this = *this + v; }
    Vector3& operator-=(const Vector3& v) { return *this = *this - v; }
    Vector3& operator*=(float s) { return *this = *this * s; }

    float dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3 cross(const Vector3& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // Scales by the reciprocal of the length without a zero test: a zero vector becomes NaN.
    Vector3& normalize() { return *this *= 1.0f / length(); }

    // Exact component comparison: -0 equals 0 and NaN equals nothing.
    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Whether any of count floats is NaN; infinities are not.
inline bool hasNaN(const float* components, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(components[i])) {
            return true;
        }
    }
    return false;
}

// Whether every component is finite: neither infinite nor NaN.
inline bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The dot product in double: the products of float components are exact there, so angle tests
// near 1 keep the bits that a float sum would round away.
inline double extendedDot(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}
