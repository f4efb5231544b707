// FieldScanner and FieldCursor: fields as views into the text, the rest of a line, and the
// cursor a scan leaves for the next one to start from.
#include "camview/text/field_cursor.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

using namespace camview::detail;

namespace {

bool isSpace(char c) { return c == ' '; }

// A delimiter set given at run time, as Tokenizer's is.
struct InSet {
    std::string_view set;
    bool operator()(char c) const { return set.find(c) != std::string_view::npos; }
};

std::vector<std::string_view> allFields(std::string_view text, std::string_view delimiters) {
    FieldScanner<InSet> fields(text, 0, InSet{delimiters});
    std::vector<std::string_view> found;
    for (std::string_view field = fields.next(); !field.empty(); field = fields.next()) {
        found.push_back(field);
    }
    return found;
}

}  // namespace

TEST(FieldScanner, CutsRunsOfNonDelimiters) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view delimiters;
        std::vector<std::string_view> fields;
    };
    const Case cases[] = {
        {"leading, repeated and trailing delimiters", "  f 1  2 ", " ", {"f", "1", "2"}},
        {"empty corner fields hidden", "//1//3/", "/", {"1", "3"}},
        {"no delimiter set", " a b ", "", {" a b "}},
        {"only delimiters", " \t ", " \t", {}},
        {"empty text", "", " ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allFields(c.text, c.delimiters), c.fields) << c.name;
    }
}

TEST(FieldScanner, FieldsAreViewsIntoTheText) {
    const std::string_view text = "usemtl red";
    FieldCursor<isSpace> fields(text);
    const std::string_view first = fields.next();
    EXPECT_EQ(first.data(), text.data());
    EXPECT_EQ(fields.next().data(), text.data() + 7);
}

TEST(FieldScanner, RestKeepsInnerAndTrailingDelimiters) {
    FieldCursor<isSpace> fields("usemtl  my material ");
    EXPECT_EQ(fields.next(), "usemtl");
    EXPECT_EQ(fields.rest(), "my material ");
    EXPECT_EQ(fields.rest(), "");
    EXPECT_EQ(fields.next(), "");
}

TEST(FieldScanner, StartsAtAGivenPositionAndReportsWhereItStopped) {
    const std::string_view text = "a b  c";
    FieldScanner<InSet> fields(text, 1, InSet{" "});
    EXPECT_EQ(fields.next(), "b");
    EXPECT_EQ(fields.position(), 3u);  // on the delimiter that ended the field
    fields.skipDelimiters();
    EXPECT_EQ(fields.position(), 5u);
    EXPECT_EQ(fields.next(), "c");
    EXPECT_EQ(fields.position(), text.size());
}
