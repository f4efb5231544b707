// Tokenizer: tokens, the rest of a line, splitting and restarting over owned text.
#include "camview/text/tokenizer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using Tokens = std::vector<std::string>;

namespace {

// The length is passed because a string built from the bare literal would end at the NUL and hold
// just "a". The five bytes are a, NUL, b, space and c.
const std::string NUL_TEXT("a\0b c", 5);

struct TokenCase {
    const char* name;
    std::string text;
    std::string delimiters;
    Tokens tokens;
};

// Both the test of next and the test of split run these rows, so the two must agree. A run of
// delimiters separates tokens without making empty ones: "//a//b/" cut at "/" gives a and b.
const TokenCase TOKEN_CASES[] = {
    {"obj line with default set",
     "  v 1.0\t2.0  3.0\r\n",
     DEFAULT_DELIMITERS,
     {"v", "1.0", "2.0", "3.0"}},
    {"edge slashes", "//a//b/", "/", {"a", "b"}},
    {"empty field hidden", "1//3", "/", {"1", "3"}},
    {"single field", "1/2/3", "/", {"1", "2", "3"}},
    {"empty text", "", DEFAULT_DELIMITERS, {}},
    {"only delimiters", " \t\v\n\r\f", DEFAULT_DELIMITERS, {}},
    {"no delimiters", " a b ", "", {" a b "}},
    {"tab is no space", "f 1\t2 3", " ", {"f", "1\t2", "3"}},
    {"line breaks", "a\n\n\rb\fc", "\n\r\f", {"a", "b", "c"}},
    {"nul byte is ordinary", NUL_TEXT, " ", {std::string("a\0b", 3), "c"}},
    {"nul byte as delimiter", NUL_TEXT, std::string("\0", 1), {"a", "b c"}},
    {"repeated delimiter chars", "x,,y;z", ";,;,", {"x", "y", "z"}},
};

}  // namespace

TEST(Tokenizer, DefaultDelimitersAreTheSixWhitespaceBytes) {
    // The hexadecimal bytes pin the order as well as the content: space, tab, vertical tab, line
    // feed, carriage return, form feed.
    EXPECT_EQ(std::string(DEFAULT_DELIMITERS), std::string("\x20\x09\x0B\x0A\x0D\x0C"));
    Tokenizer byDefault;
    // The counter is an int because a char cannot reach 256 to end the loop. Values from 128 up
    // turn negative where char is signed, so the lookup is tested with those too.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // The string leaves out the literal's closing NUL, so byte 0 is expected to be no
        // delimiter.
        const bool expected = std::string(" \t\v\n\r\f").find(ch) != std::string::npos;
        EXPECT_EQ(byDefault.isDelimiter(ch), expected) << "byte " << c;
    }
}

TEST(Tokenizer, NextYieldsTokensThenEmptyForever) {
    for (const TokenCase& row : TOKEN_CASES) {
        Tokenizer tokenizer(row.text, row.delimiters);
        Tokens got;
        // An empty token can mark the end because next skips empty fields and so cannot return one
        // earlier.
        for (std::string t = tokenizer.next(); !t.empty(); t = tokenizer.next()) {
            got.push_back(t);
        }
        EXPECT_EQ(got, row.tokens) << row.name;
        EXPECT_EQ(tokenizer.next(), "") << row.name;
        EXPECT_EQ(tokenizer.next(), "") << row.name;
        EXPECT_EQ(tokenizer.rest(), "") << row.name;
    }
}

TEST(Tokenizer, SplitCollectsWhatNextWouldGive) {
    for (const TokenCase& row : TOKEN_CASES) {
        Tokenizer tokenizer(row.text, row.delimiters);
        EXPECT_EQ(tokenizer.split(), row.tokens) << row.name;
        EXPECT_EQ(tokenizer.next(), "") << row.name;
        // Split uses up the text like repeated calls of next, so a second split finds nothing.
        EXPECT_TRUE(tokenizer.split().empty()) << row.name;
    }
}

TEST(Tokenizer, SplitContinuesFromTheCursor) {
    Tokenizer tokenizer("f 1/2 3/4 5/6", " ");
    EXPECT_EQ(tokenizer.next(), "f");
    EXPECT_EQ(tokenizer.split(), (Tokens{"1/2", "3/4", "5/6"}));
}

TEST(Tokenizer, RestKeepsInnerAndTrailingDelimiters) {
    struct Case {
        const char* name;
        std::string text;
        std::string delimiters;
        int tokensBefore;
        std::string rest;
    };
    const Case cases[] = {
        {"usemtl name", "usemtl  my material ", " ", 1, "my material "},
        {"whole text", "  a b\t", " ", 0, "a b\t"},
        {"only delimiters remain", "usemtl   ", " ", 1, ""},
        {"empty text", "", " ", 0, ""},
        {"after the last token", "a b", " ", 2, ""},
        {"no delimiters", " x ", "", 0, " x "},
    };
    for (const Case& row : cases) {
        Tokenizer tokenizer(row.text, row.delimiters);
        for (int i = 0; i < row.tokensBefore; ++i) {
            tokenizer.next();
        }
        // Rest skips the delimiters in front of the cursor and keeps all that follow. In "usemtl
        // my material " the cursor stands after "usemtl", two spaces are skipped, and the last
        // space stays.
        EXPECT_EQ(tokenizer.rest(), row.rest) << row.name;
        EXPECT_EQ(tokenizer.next(), "") << row.name << ": rest consumes to the end";
        EXPECT_EQ(tokenizer.rest(), "") << row.name;
    }
}

TEST(Tokenizer, ReplacingTextOrDelimitersRestartsAtTheFirstCharacter) {
    Tokenizer tokenizer("ab cd/ef", " ");
    EXPECT_EQ(tokenizer.next(), "ab");
    // The new delimiter applies from the start of the text, not from the cursor: the next token is
    // "ab cd" again, not the " cd" left after "ab".
    tokenizer.setDelimiter("/");
    EXPECT_EQ(tokenizer.next(), "ab cd");
    EXPECT_EQ(tokenizer.next(), "ef");

    // Replacing just the text keeps the "/" set above, so "1/2" falls into two tokens.
    tokenizer.setString("1/2");
    EXPECT_EQ(tokenizer.split(), (Tokens{"1", "2"}));

    tokenizer.set("x y", " ");
    EXPECT_EQ(tokenizer.next(), "x");
    // The "y" of the old text is still unread here and must not turn up after the change.
    tokenizer.set("p q", " ");
    EXPECT_EQ(tokenizer.next(), "p");
    EXPECT_EQ(tokenizer.rest(), "q");
}

TEST(Tokenizer, ReturnedTokensAreCopies) {
    Tokenizer tokenizer("first second", " ");
    const std::string first = tokenizer.next();
    const std::string rest = tokenizer.rest();
    // The tokenizer gets another text and moves on while the two earlier results are still held;
    // they must keep their characters.
    tokenizer.set("other text", "");
    tokenizer.next();
    EXPECT_EQ(first, "first");
    EXPECT_EQ(rest, "second");
}

TEST(Tokenizer, CopiesCarryTheirOwnTextAndCursor) {
    Tokenizer original("a b c", " ");
    EXPECT_EQ(original.next(), "a");
    // The copy starts where the original stands, after "a". Each then moves its own cursor, so
    // both give "b".
    Tokenizer copy = original;
    EXPECT_EQ(copy.next(), "b");
    EXPECT_EQ(original.next(), "b");
    Tokenizer moved = std::move(copy);
    EXPECT_EQ(moved.next(), "c");
    // New text in the original must not reach the moved tokenizer, which has already given its
    // last token, "c".
    original.setString("z");
    EXPECT_EQ(original.next(), "z");
    EXPECT_EQ(moved.next(), "");
}

TEST(Tokenizer, DefaultConstructedIsEmptyWithDefaultDelimiters) {
    Tokenizer tokenizer;
    EXPECT_EQ(tokenizer.next(), "");
    EXPECT_EQ(tokenizer.rest(), "");
    EXPECT_TRUE(tokenizer.split().empty());
    // Setting the text keeps the default delimiters, so the tab, vertical tab and form feed are
    // all dropped.
    tokenizer.setString("\tv\v1\f");
    EXPECT_EQ(tokenizer.split(), (Tokens{"v", "1"}));
}
