// Number conversion for the model readers: one exact division for short plain decimals,
// fast_float for the other decimal numbers, strtod on a copy for the rarer forms it does not
// take, so every field reads exactly as atof reads it.
#include "camview/model/number_parser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fast_float/fast_float.h>

namespace camview::detail {

namespace {

// The characters isspace accepts in the C locale; atof and stoi skip them before the number.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipSpaces(const char* p, const char* end) {
    while (p != end && isSpace(*p)) {
        ++p;
    }
    return p;
}

// strtod needs a terminated string: short fields are copied to the stack, long ones (a number
// with thousands of digits) to the heap, since truncating digits could change the rounding.
double convertWithStrtod(const char* begin, const char* end) {
    const size_t length = static_cast<size_t>(end - begin);
    char local[256];
    if (length < sizeof(local)) {
        std::memcpy(local, begin, length);
        local[length] = '\0';
        return std::strtod(local, nullptr);
    }
    const std::string copy(begin, length);
    return std::strtod(copy.c_str(), nullptr);
}

bool isHexPrefix(const char* p, const char* end) {
    return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

// A field's first bytes, padded with zeros, for the reads that look at SHORT_READ_BYTES bytes.
struct PaddedField {
    char bytes[SHORT_READ_BYTES] = {};

    PaddedField(const char* p, const char* end) {
        std::memcpy(bytes, p, std::min(sizeof(bytes), static_cast<std::size_t>(end - p)));
    }
};

}  // namespace

float parseFloat(std::string_view field) {
    const char* end = field.data() + field.size();
    const char* start = skipSpaces(field.data(), end);
    const char* p = start;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    if (p == end) {
        return 0.0f;
    }
    if ((isDigit(*p) || *p == '.') && !isHexPrefix(p, end)) {
        double value = 0.0;
        const PaddedField padded(p, end);
        if (readPlainDecimal(padded.bytes, value) != nullptr) {
            return static_cast<float>(negative ? -value : value);
        }
        const fast_float::from_chars_result result = fast_float::from_chars(p, end, value);
        if (result.ec == std::errc()) {
            return static_cast<float>(negative ? -value : value);
        }
        return 0.0f;
    }
    const char c = *p;
    if (isDigit(c) || c == 'i' || c == 'I' || c == 'n' || c == 'N') {
        return static_cast<float>(convertWithStrtod(start, end));
    }
    return 0.0f;
}

bool parseIndex(std::string_view field, int& value) {
    const char* end = field.data() + field.size();
    const char* p = skipSpaces(field.data(), end);
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    if (p == end || !isDigit(*p)) {
        return false;
    }
    // Magnitudes are capped just past the 32-bit range; the digits that follow cannot bring
    // them back into it.
    const int64_t limit = static_cast<int64_t>(INT_MAX) + 2;
    int64_t magnitude = 0;
    for (; p != end && isDigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

const char* readPlainIndex(const char* p, const char* end, uint32_t& value) {
    if (static_cast<std::size_t>(end - p) >= SHORT_READ_BYTES) {
        return readShortIndex(p, value);
    }
    const PaddedField padded(p, end);
    const char* after = readShortIndex(padded.bytes, value);
    return after == nullptr ? nullptr : p + (after - padded.bytes);
}

}  // namespace camview::detail
