// Tests of the writer's number formats: the exact text of each float, checked against
// std::to_chars (the standard stream's default format), and the decimal codes that stand for
// those texts.
#include "camview/model/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace camview::detail;

namespace {

std::string formatted(float value) {
    char text[FLOAT_TEXT_MAX];
    return {text, formatFloat(text, value)};
}

// What the standard stream writes by default, without its locale.
std::string standardText(float value) {
    char text[32];
    return {text,
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr};
}

float floatOfBits(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(NumberFormatTest, WritesFloatsAsTheStandardStreamDoesByDefault) {
    struct Case {
        float value;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {123456.0f, "123456"},
        {1234567.0f, "1.23457e+06"},
        {123456789.0f, "1.23457e+08"},
        {100000.0f, "100000"},
        {1000000.0f, "1e+06"},
        {999999.5f, "1e+06"},         // a tie, to even: up to the next power of ten
        {1234565.0f, "1.23456e+06"},  // a tie, to even: down
        {1234575.0f, "1.23458e+06"},  // a tie, to even: up
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {1e-07f, "1e-07"},
        {0.000123456f, "0.000123456"},
        {3.14159265f, "3.14159"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::max(), "3.40282e+38"},
        {std::numeric_limits<float>::min(), "1.17549e-38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.value), c.text) << "float " << standardText(c.value);
        EXPECT_EQ(standardText(c.value), c.text) << "the standard's text for " << c.text;
    }
}

// Every 4099th bit pattern, so that every exponent and sign and both ends of each decade are
// visited. The whole range of 2^32 floats was compared once the same way when the fast path
// was written; CAMVIEW_FLOAT_STRIDE=1 repeats that (about eight minutes of one core in an
// optimised build), which the suite does not.
TEST(NumberFormatTest, AgreesWithTheStandardTextAcrossTheWholeRangeOfFloats) {
    const char* strideSetting = std::getenv("CAMVIEW_FLOAT_STRIDE");
    const uint64_t stride =
        strideSetting != nullptr ? std::strtoull(strideSetting, nullptr, 10) : 4099;
    int differences = 0;
    for (uint64_t bits = 0; bits <= UINT32_MAX && differences < 10; bits += stride) {
        const float value = floatOfBits(static_cast<uint32_t>(bits));
        if (formatted(value) != standardText(value)) {
            ++differences;
            ADD_FAILURE() << "bits " << std::hex << bits << ": " << formatted(value)
                          << " instead of " << standardText(value);
        }
    }
}

// Near half a unit of the sixth digit the fast path hands over to std::to_chars: the floats
// next to each tie and to each power of ten.
TEST(NumberFormatTest, AgreesWithTheStandardTextNextToTiesAndPowersOfTen) {
    const float centres[] = {999999.5f, 1234565.0f, 1234575.0f, 100000.0f,   1e6f, 1e-5f, 1e-4f,
                             0.5f,      1.5f,       8388607.5f, 16777215.0f, 0.1f, 1e10f, 1e-10f};
    for (float centre : centres) {
        for (float sign : {1.0f, -1.0f}) {
            float value = sign * centre;
            for (int i = 0; i < 8; ++i) {
                value = std::nextafter(value, 0.0f);
            }
            for (int i = 0; i < 16; ++i, value = std::nextafter(value, sign * 2 * centre)) {
                EXPECT_EQ(formatted(value), standardText(value)) << standardText(value);
            }
        }
    }
}

TEST(NumberFormatTest, EqualCodesExactlyForEqualTexts) {
    struct Case {
        float a;
        float b;
        bool equal;
    };
    const Case cases[] = {
        {1.0000001f, 1.0000002f, true},  // differ beyond the sixth digit
        {1.00001f, 1.00002f, false},
        {0.0f, -0.0f, false},     // "0" and "-0"
        {1e6f, 999999.5f, true},  // both "1e+06"
        {100000.0f, 1e6f, false},
        {std::numeric_limits<float>::quiet_NaN(), floatOfBits(0x7FC00001u), true},  // "nan"
        {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), false},
        {std::numeric_limits<float>::denorm_min(), 1.4013e-45f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimalCode(c.a) == decimalCode(c.b), c.equal)
            << standardText(c.a) << " and " << standardText(c.b);
        EXPECT_EQ(standardText(c.a) == standardText(c.b), c.equal)
            << standardText(c.a) << " and " << standardText(c.b);
    }
}

TEST(NumberFormatTest, WritesIntegersInDecimal) {
    struct Case {
        std::size_t value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {7, "7"},
                          {10, "10"},
                          {4294967295u, "4294967295"},
                          {std::numeric_limits<std::size_t>::max(), "18446744073709551615"}};
    for (const Case& c : cases) {
        char text[INTEGER_TEXT_MAX];
        EXPECT_EQ(std::string(text, formatInteger(text, c.value)), c.text);
    }
}

}  // namespace
