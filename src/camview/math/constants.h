// Single-precision constants of the geometry library, every degree and radian conversion of
// camview among them, and the quiet NaN that marks an intersection that does not exist.
#pragma once

#include <cstdint>
#include <cstring>

// Deliberately one step above the float nearest to pi/180 (0x3C8EFA35): bits 0x3C8EFA36. Every
// rotation of Matrix4 and the projections' fields of view convert degrees with it, so 90 degrees
// lands slightly beyond pi/2.
constexpr float DEG_TO_RAD = 0.017453294f;
// Bits 0x42652EDF, slightly below 180/pi: the angles that Matrix2 and Matrix3 read off a matrix.
constexpr float RAD_TO_DEG = 57.295773f;
// Bits 0x3C8EFA35, the float nearest to pi/180: the viewer camera's half angles, so its view
// matrix.
constexpr float CAMERA_DEG_TO_RAD = 0.017453292f;
// Bits 0x3C8EFA33, two steps below the float nearest to pi/180: the cosine limit of the normal
// smoothing's crease angle, which it widens very slightly.
constexpr float CREASE_DEG_TO_RAD = 0.0174532887f;
// Bits 0x42652EE1, the float nearest to 180/pi: the edge analysis's angles between faces.
constexpr float DEGREES_PER_RADIAN = 57.29578f;
// Bits 0x3727C5AC: a determinant of at most this magnitude counts as singular.
constexpr float EPSILON = 0.00001f;

// The quiet NaN with exactly the bits 0x7FC00000, independent of how the platform spells NaN.
inline float quietNaN() {
    const std::uint32_t bits = 0x7FC00000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
