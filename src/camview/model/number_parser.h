// Locale-free, allocation-free conversions of the numeric fields of OBJ and MTL text.
#pragma once

#include <string_view>

// The value atof gives for the field, rounded to float: leading white space and a sign are
// accepted, the longest numeric prefix is converted (decimal, hexadecimal, "inf", "nan") and a
// field without a number gives 0.
float parseFloat(std::string_view field);

// The value stoi gives for the field: leading white space, an optional sign and base-10 digits;
// characters after the digits are ignored. False when there are no digits or the value lies
// outside the 32-bit range.
bool parseIndex(std::string_view field, int& value);
