// Numbers as the writer prints them, written straight into a character buffer.
#pragma once

#include <cstddef>

// The most characters formatFloat writes: a sign, six digits, a point and an exponent.
constexpr std::size_t FLOAT_TEXT_MAX = 16;
// The most characters formatInteger writes for a std::size_t.
constexpr std::size_t INTEGER_TEXT_MAX = 20;

// The float as the standard stream writes it by default: six significant digits, fixed or
// scientific notation whichever is shorter, no trailing zeros; "inf", "nan" and their negatives
// as printf writes them. Independent of the locale. Returns the end of the text.
char* formatFloat(char* out, float value);
// The value in decimal. Returns the end of the text.
char* formatInteger(char* out, std::size_t value);
