// What the first bytes of a text file say about its encoding: the readers skip a UTF-8
// byte-order mark and take no UTF-16 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace camview::detail {

enum class TextStart { PLAIN, UTF8_MARK, UTF16 };

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

inline TextStart classifyTextStart(std::string_view head) {
    if (head.substr(0, UTF8_MARK.size()) == UTF8_MARK) {
        return TextStart::UTF8_MARK;
    }
    if (head.substr(0, 2) == "\xFE\xFF" || head.substr(0, 2) == "\xFF\xFE") {
        return TextStart::UTF16;
    }
    return TextStart::PLAIN;
}

// The text without the UTF-8 byte-order mark that may open it.
inline std::string_view withoutUtf8Mark(std::string_view text) {
    return classifyTextStart(text) == TextStart::UTF8_MARK ? text.substr(UTF8_MARK.size()) : text;
}

}  // namespace camview::detail
