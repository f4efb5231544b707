// Numbers as the writer prints them, written straight into a character buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace camview::detail {

// The most characters formatFloat writes: a sign, six digits, a point and an exponent.
constexpr std::size_t FLOAT_TEXT_MAX = 16;
// The most characters formatInteger writes for a std::size_t.
constexpr std::size_t INTEGER_TEXT_MAX = 20;

// A float's text as one number: its sign, its six significant digits rounded half to even and
// its decimal exponent, or zero, infinity or NaN with a sign. Two floats have equal codes
// exactly when formatFloat writes equal texts for them, so the writer compares codes where it
// would compare texts.
uint32_t decimalCode(float value);
// The text of a code, as formatFloat writes it. Returns the end of the text.
char* writeDecimalCode(char* out, uint32_t code);

// The float as the standard stream writes it by default: six significant digits, fixed or
// scientific notation whichever is shorter, no trailing zeros; "inf", "nan" and their negatives
// as printf writes them. Independent of the locale. Returns the end of the text.
inline char* formatFloat(char* out, float value) {
    return writeDecimalCode(out, decimalCode(value));
}
// The value in decimal. Returns the end of the text.
char* formatInteger(char* out, std::size_t value);

}  // namespace camview::detail
