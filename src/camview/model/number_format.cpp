// The writer's number formats. A float is rounded to six significant digits in double
// arithmetic, which decides all but the values that lie within a hair of half a unit of the
// sixth digit (and the very small and very large, which need powers of ten that double does not
// hold exactly); those are rounded by std::to_chars, which is exact. The text is then made from
// the digits alone.
#include "camview/model/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace camview::detail {

namespace {

// Code layout: bit 31 the sign; for a number other than zero, bits 24 to 30 its decimal
// exponent plus EXPONENT_BIAS and bits 0 to 19 its six digits (100000 to 999999). Zero has no
// digits; infinity and NaN have digit values that no number has.
constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr int EXPONENT_SHIFT = 24;
constexpr int EXPONENT_BIAS = 64;
constexpr uint32_t DIGITS_MASK = 0xFFFFFu;
constexpr uint32_t INFINITY_DIGITS = 1;
constexpr uint32_t NAN_DIGITS = 2;

// Powers of ten that double holds exactly.
constexpr int EXACT_POWERS = 23;
constexpr std::array<double, EXACT_POWERS> POWERS_OF_TEN = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Scaling a float by an exact power of ten is one correctly rounded operation: the result is
// within 2^-53 of its own size, under 1.2e-10 for six digits. A scaled value whose fraction is
// closer than this to one half may round either way and is left to std::to_chars.
constexpr double HALF_UNIT_MARGIN = 1e-9;

// floor(binaryExponent * log10(2)), the decimal exponent of the float's power of two: the
// float's own decimal exponent or one less, which decimalCode mends. 78913 / 2^18 is log10(2)
// closely enough for every float exponent; the offset of 512 keeps the shifted value positive.
int decimalExponentGuess(int binaryExponent) {
    return ((binaryExponent * 78913 + (512 << 18)) >> 18) - 512;
}

uint32_t numberCode(bool negative, uint32_t digits, int exponent) {
    return (negative ? SIGN_BIT : 0u) |
           static_cast<uint32_t>(exponent + EXPONENT_BIAS) << EXPONENT_SHIFT | digits;
}

// The magnitude times 10^power, for |power| < EXACT_POWERS.
double scaledByPowerOfTen(double magnitude, int power) {
    return power >= 0 ? magnitude * POWERS_OF_TEN[static_cast<std::size_t>(power)]
                      : magnitude / POWERS_OF_TEN[static_cast<std::size_t>(-power)];
}

// The digits and exponent that std::to_chars gives in scientific notation with five decimals:
// the same rounding as the general format's.
uint32_t exactCode(float value) {
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 5);
    const bool negative = text[0] == '-';
    const char* digit = text + (negative ? 1 : 0);
    // d.ddddde±xx
    uint32_t digits = static_cast<uint32_t>(digit[0] - '0');
    for (int i = 2; i <= 6; ++i) {
        digits = 10 * digits + static_cast<uint32_t>(digit[i] - '0');
    }
    int exponent = 0;
    std::from_chars(digit + 9, end.ptr, exponent);
    return numberCode(negative, digits, digit[8] == '-' ? -exponent : exponent);
}

}  // namespace

uint32_t decimalCode(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits & SIGN_BIT) != 0;
    const uint32_t sign = bits & SIGN_BIT;
    const uint32_t biasedExponent = (bits >> 23) & 0xFFu;
    if (biasedExponent == 0xFFu) {
        return sign | ((bits & 0x7FFFFFu) != 0 ? NAN_DIGITS : INFINITY_DIGITS);
    }
    if ((bits & ~SIGN_BIT) == 0) {
        return sign;
    }
    const double magnitude = std::fabs(static_cast<double>(value));
    int exponent = decimalExponentGuess(static_cast<int>(biasedExponent) - 127);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int power = 5 - exponent;
        if (power <= -EXACT_POWERS || power >= EXACT_POWERS) {
            return exactCode(value);
        }
        const double scaled = scaledByPowerOfTen(magnitude, power);
        if (scaled < 1e5) {
            --exponent;
            continue;
        }
        if (scaled >= 1e6) {
            ++exponent;
            continue;
        }
        const uint32_t whole = static_cast<uint32_t>(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) < HALF_UNIT_MARGIN) {
            return exactCode(value);
        }
        uint32_t digits = whole + (fraction > 0.5 ? 1u : 0u);
        if (digits == 1000000) {
            digits = 100000;
            ++exponent;
        }
        return numberCode(negative, digits, exponent);
    }
    return exactCode(value);
}

char* writeDecimalCode(char* out, uint32_t code) {
    if ((code & SIGN_BIT) != 0) {
        *out++ = '-';
    }
    const uint32_t digits = code & DIGITS_MASK;
    if (digits < 100000) {
        const std::string_view word = digits == 0 ? "0" : digits == INFINITY_DIGITS ? "inf" : "nan";
        return std::copy(word.begin(), word.end(), out);
    }
    const int exponent = static_cast<int>((code & ~SIGN_BIT) >> EXPONENT_SHIFT) - EXPONENT_BIAS;
    char text[6];
    uint32_t rest = digits;
    for (int i = 5; i >= 0; --i) {
        text[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int significant = 6;
    while (text[significant - 1] == '0') {
        --significant;
    }
    if (exponent < -4 || exponent >= 6) {
        *out++ = text[0];
        if (significant > 1) {
            *out++ = '.';
            std::memcpy(out, text + 1, static_cast<std::size_t>(significant - 1));
            out += significant - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + size / 10);
        *out++ = static_cast<char>('0' + size % 10);
        return out;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) {
            *out++ = '0';
        }
        std::memcpy(out, text, static_cast<std::size_t>(significant));
        return out + significant;
    }
    const int wholeDigits = exponent + 1;
    std::memcpy(out, text, static_cast<std::size_t>(wholeDigits));
    out += wholeDigits;
    if (significant > wholeDigits) {
        *out++ = '.';
        std::memcpy(out, text + wholeDigits, static_cast<std::size_t>(significant - wholeDigits));
        out += significant - wholeDigits;
    }
    return out;
}

char* formatInteger(char* out, std::size_t value) {
    return std::to_chars(out, out + INTEGER_TEXT_MAX, value).ptr;
}

}  // namespace camview::detail
