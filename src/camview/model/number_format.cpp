// The writer's number formats, on std::to_chars: locale-free and exact.
#include "camview/model/number_format.h"

#include <charconv>

char* formatFloat(char* out, float value) {
    return std::to_chars(out, out + FLOAT_TEXT_MAX, value, std::chars_format::general, 6).ptr;
}

char* formatInteger(char* out, std::size_t value) {
    return std::to_chars(out, out + INTEGER_TEXT_MAX, value).ptr;
}
