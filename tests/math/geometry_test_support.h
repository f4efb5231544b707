// Comparisons shared by the line and plane tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "camview/math/vector.h"

inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every component is the quiet NaN with exactly the bits 0x7FC00000.
inline void expectNaNVector(const Vector3& v, const std::string& what) {
    EXPECT_EQ(bitsOf(v.x), 0x7FC00000u) << what << ": x";
    EXPECT_EQ(bitsOf(v.y), 0x7FC00000u) << what << ": y";
    EXPECT_EQ(bitsOf(v.z), 0x7FC00000u) << what << ": z";
}

inline void expectNearVector(const Vector3& got, const Vector3& want, float tolerance,
                             const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ": x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ": y";
    EXPECT_NEAR(got.z, want.z, tolerance) << what << ": z";
}

// Runs print-like output with std::cout switched to fixed notation, to show that the printed
// numbers keep the default six-digit format.
template <typename Print>
std::string captureStdout(Print print) {
    testing::internal::CaptureStdout();
    const std::ios::fmtflags flags = std::cout.flags();
    std::cout << std::fixed;
    print();
    std::cout.flags(flags);
    return testing::internal::GetCapturedStdout();
}
