// Text from files made safe for a terminal: control characters and broken UTF-8 escaped, the
// rest kept byte for byte.
#include "camview/text/printable_text.h"

#include <gtest/gtest.h>

#include <string>

using camview::detail::printableLines;
using camview::detail::printableText;

namespace {

TEST(PrintableText, EscapesControlCharactersAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string text;
        std::string printable;
    };
    const Case cases[] = {
        {"plain text and punctuation", "Bad face index in a b.obj line 5: -1/2//3",
         "Bad face index in a b.obj line 5: -1/2//3"},
        {"a terminal title sequence", "f 1 2 \x1b]2;X\x07", "f 1 2 \\x1b]2;X\\x07"},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7"},
        {"C1 control in UTF-8 (CSI)",
         "a\xc2\x9b"
         "2J",
         "a\\xc2\\x9b2J"},
        {"no-break space kept", "a\xc2\xa0z", "a\xc2\xa0z"},
        {"lone byte of 8-bit CSI",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"sequence cut short at the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"bad continuation byte", "\xc3(", "\\xc3("},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableText(c.text), c.printable) << c.name;
    }
}

TEST(PrintableText, LinesKeepTheirLineFeeds) {
    EXPECT_EQ(printableLines("g \x1b[2J\nusemtl a\tb\n\n"), "g \\x1b[2J\nusemtl a\\tb\n\n");
    EXPECT_EQ(printableLines("no line feed"), "no line feed");
    EXPECT_EQ(printableLines(""), "");
}

}  // namespace
