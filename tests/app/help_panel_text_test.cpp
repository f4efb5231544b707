// The key help's lines: every row of the key table once, its effect whole across its lines, no
// line wider than the panel, no row split between pages, and the title saying what "h" does next.
#include "app/help_panel_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_table.h"

namespace {

struct ShownRow {
    std::string input;
    std::string effect;
    std::vector<int> pages;
};

// The rows as the lines show them: a line with text in the input column starts a row, the others
// carry on its effect.
std::vector<ShownRow> readRows(int columns, int rowsPerPage, std::string& problems) {
    std::vector<ShownRow> rows;
    HelpLines lines(columns, rowsPerPage);
    char line[HELP_LINE_CAPACITY];
    while (lines.next(line, sizeof line)) {
        const std::string text = line;
        if (static_cast<int>(text.size()) > columns) {
            problems += "too wide: \"" + text + "\"\n";
        }
        const std::size_t effectStart = text.find_first_not_of(' ', text.find("  "));
        const std::string input = text.substr(0, text.find("  "));
        if (!input.empty() && input[0] != ' ') {
            rows.push_back({input, text.substr(effectStart), {lines.page()}});
        } else if (rows.empty()) {
            problems += "a continued effect before any row\n";
        } else {
            rows.back().effect += " " + text.substr(text.find_first_not_of(' '));
            rows.back().pages.push_back(lines.page());
        }
    }
    return rows;
}

TEST(HelpPanelTextTest, EveryRowOnceWhateverThePanelsSize) {
    struct Size {
        int columns;
        int rowsPerPage;
    };
    for (const Size size : {Size{120, 60}, Size{93, 47}, Size{55, 20}, Size{40, 6}, Size{38, 1}}) {
        const std::string name = std::to_string(size.columns) + " columns, " +
                                 std::to_string(size.rowsPerPage) + " rows";
        std::string problems;
        const std::vector<ShownRow> rows = readRows(size.columns, size.rowsPerPage, problems);
        EXPECT_EQ(problems, "") << name;
        ASSERT_EQ(rows.size(), KEY_TABLE_SIZE) << name;
        const HelpPagination pagination = paginateKeyHelp(size.columns, size.rowsPerPage);
        int lastPage = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].input, KEY_TABLE[i].input) << name << ", row " << i + 1;
            EXPECT_EQ(rows[i].effect, KEY_TABLE[i].effect) << name << ", row " << i + 1;
            // A row stays on one page where a page can hold it, and pages follow in order.
            if (static_cast<int>(rows[i].pages.size()) <= size.rowsPerPage) {
                EXPECT_EQ(rows[i].pages.front(), rows[i].pages.back()) << name << ", row " << i + 1;
            }
            EXPECT_GE(rows[i].pages.front(), lastPage) << name << ", row " << i + 1;
            lastPage = rows[i].pages.back();
        }
        EXPECT_EQ(pagination.pageCount, lastPage + 1) << name;
        EXPECT_LE(pagination.fullestPage, size.rowsPerPage) << name;
    }
}

TEST(HelpPanelTextTest, AWideEnoughPanelShowsEachRowOnOneLine) {
    std::string problems;
    const std::vector<ShownRow> rows = readRows(200, 100, problems);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].pages.size(), 1U) << "row " << i + 1;
    }
    const HelpPagination pagination = paginateKeyHelp(200, 100);
    EXPECT_EQ(pagination.pageCount, 1);
    EXPECT_EQ(pagination.fullestPage, static_cast<int>(KEY_TABLE_SIZE));
    EXPECT_TRUE(pagination.fits);
    EXPECT_FALSE(paginateKeyHelp(30, 100).fits) << "room for the inputs and a few letters";
}

TEST(HelpPanelTextTest, EffectsBreakAtSpacesAndUnderTheirColumn) {
    // Row 1's effect, "turn the camera: 0.1 degree per pixel away from the centre", in 30 columns
    // after the 19 of the longest input and the gap of 2.
    HelpLines lines(51, 10);
    char line[HELP_LINE_CAPACITY];
    ASSERT_TRUE(lines.next(line, sizeof line));
    EXPECT_STREQ(line, "pointer (no button)  turn the camera: 0.1 degree");
    ASSERT_TRUE(lines.next(line, sizeof line));
    EXPECT_STREQ(line, "                     per pixel away from the centre");
}

TEST(HelpPanelTextTest, TheTitleSaysWhatTheKeyDoesNext) {
    struct Row {
        int page;
        int pageCount;
        const char* title;
    };
    const Row rows[] = {
        {0, 1, "Keys and pointer (h or F1 hides this list)"},
        {0, 3, "Keys, page 1 of 3 (h or F1: next page)"},
        {2, 3, "Keys, page 3 of 3 (h or F1 hides this list)"},
    };
    char title[HELP_LINE_CAPACITY];
    for (const Row& row : rows) {
        EXPECT_STREQ(formatHelpTitle(row.page, row.pageCount, title, sizeof title), row.title);
    }
}

}  // namespace
