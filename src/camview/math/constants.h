// Single-precision constants of the matrix library, and the quiet NaN that marks an intersection
// that does not exist.
#pragma once

#include <cstdint>
#include <cstring>

// Deliberately one step above the float nearest to pi/180 (0x3C8EFA35): bits 0x3C8EFA36. Every
// rotation converts degrees with it, so 90 degrees lands slightly beyond pi/2.
constexpr float DEG_TO_RAD = 0.017453294f;
// Bits 0x42652EDF, slightly below 180/pi.
constexpr float RAD_TO_DEG = 57.295773f;
// Bits 0x3727C5AC: a determinant of at most this magnitude counts as singular.
constexpr float EPSILON = 0.00001f;

// The quiet NaN with exactly the bits 0x7FC00000, independent of how the platform spells NaN.
inline float quietNaN() {
    const std::uint32_t bits = 0x7FC00000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
