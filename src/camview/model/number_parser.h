// Locale-free, allocation-free conversions of the numeric fields of OBJ and MTL text.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace camview::detail {

// The value atof gives for the field, rounded to float: leading white space and a sign are
// accepted, the longest numeric prefix is converted (decimal, hexadecimal, "inf", "nan") and a
// field without a number gives 0.
float parseFloat(std::string_view field);

// The value stoi gives for the field: leading white space, an optional sign and base-10 digits;
// characters after the digits are ignored. False when there are no digits or the value lies
// outside the 32-bit range.
bool parseIndex(std::string_view field, int& value);

// The short reads below look at no more than SHORT_READ_BYTES bytes from where they start (a
// sign, 16 digits and a point): a reader of text in place calls them only where that many follow.
// They are inline, as a reader calls them for each number of a line.
constexpr std::size_t SHORT_READ_BYTES = 18;

namespace plain_number {

// The value of the digit at p, or more than 9 for any other byte.
inline unsigned digitAt(const char* p) { return static_cast<unsigned char>(*p) - unsigned{'0'}; }

// Powers of ten that are exact doubles.
inline constexpr double EXACT_POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace plain_number

// The common plain decimal at p, digits with or without a point and no exponent, of at most 15
// digits: its digits form an integer below 2^53 and its decimals a power of ten of at most 15,
// both exact doubles, so their one quotient is the correctly rounded value that strtod gives.
// Returns the position after it; null for anything else, which the general conversion then
// takes. No more than 16 digits are looked at.
inline const char* readPlainDecimal(const char* p, double& value) {
    using plain_number::digitAt;
    uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    for (unsigned digit = 0; count < 16 && (digit = digitAt(p)) <= 9; ++p, ++count) {
        digits = digits * 10 + digit;
    }
    if (*p == '.') {
        ++p;
        for (unsigned digit = 0; count < 16 && (digit = digitAt(p)) <= 9; ++p, ++count) {
            digits = digits * 10 + digit;
            ++decimals;
        }
    }
    if (count == 0 || count > 15 || *p == 'e' || *p == 'E') {
        return nullptr;
    }
    value = static_cast<double>(digits) / plain_number::EXACT_POWERS_OF_TEN[decimals];
    return p;
}

// A plain decimal at p with an optional sign. Returns the position after it, with the value
// that parseFloat gives for a field ending there; null when the text at p does not start with
// one.
inline const char* readShortDecimal(const char* p, float& value) {
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    double magnitude = 0.0;
    p = readPlainDecimal(p, magnitude);
    value = static_cast<float>(negative ? -magnitude : magnitude);
    return p;
}

// A plain index at p: a digit other than 0, then digits, at most INT_MAX. Returns the position
// after it; null when the text at p does not start with one.
inline const char* readShortIndex(const char* p, uint32_t& value) {
    using plain_number::digitAt;
    if (*p == '0') {
        return nullptr;
    }
    uint64_t digits = 0;
    int count = 0;
    for (unsigned digit = 0; count < 11 && (digit = digitAt(p)) <= 9; ++p, ++count) {
        digits = digits * 10 + digit;
    }
    if (count == 0 || count > 10 || digits > INT_MAX) {
        return nullptr;
    }
    value = static_cast<uint32_t>(digits);
    return p;
}

// The same for text that ends at `end`, however close.
const char* readPlainIndex(const char* p, const char* end, uint32_t& value);

}  // namespace camview::detail
