// Text from files made safe to print on a terminal: control characters shown as escapes, so that
// a file cannot retitle, recolour or clear the terminal that shows a message about it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace camview::detail {

// The length of the valid UTF-8 sequence at text[at] that is not a C1 control character
// (U+0080 to U+009F, which some terminals obey as they do ESC sequences), or 0.
inline std::size_t printableSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return lead == 0xC2 && byte(at + 1) < 0xA0 ? 0 : length;
}

// The text with every control character (bytes 0 to 31 and 127, C1 characters) and every byte
// that is not part of valid UTF-8 written as \xHH, and tabs, line feeds and carriage returns as
// \t, \n and \r; printable text, UTF-8 included, stays as it is.
inline std::string printableText(std::string_view text) {
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            printable += text[at++];
            continue;
        }
        if (const std::size_t length = printableSequenceLength(text, at); length > 0) {
            printable.append(text.substr(at, length));
            at += length;
            continue;
        }
        switch (byte) {
            case '\t':
                printable += "\\t";
                break;
            case '\n':
                printable += "\\n";
                break;
            case '\r':
                printable += "\\r";
                break;
            default:
                printable += "\\x";
                printable += HEX_DIGITS[byte >> 4];
                printable += HEX_DIGITS[byte & 0xF];
        }
        ++at;
    }
    return printable;
}

// printableText of each line, the line feeds between them kept: a report of many lines.
inline std::string printableLines(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        printable += printableText(text.substr(start, end - start));
        if (end < text.size()) {
            printable += '\n';
        }
        start = end + 1;
    }
    return printable;
}

}  // namespace camview::detail
