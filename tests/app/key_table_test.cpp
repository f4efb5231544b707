// The key table that the help panel shows and the README's controls table list the same inputs
// with the same effects, in the same order.
#include "app/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#ifndef CAMVIEW_README
#error "CAMVIEW_README must name the README.md with the controls table"
#endif

namespace {

struct Row {
    std::string input;
    std::string effect;
};

std::string withoutBackticks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

// The rows of the table under "## Controls": "| input | effect |" after the header and the
// separator line, up to the first line that is not a table row.
std::vector<Row> readmeControls() {
    std::ifstream in(CAMVIEW_README);
    std::string line;
    while (std::getline(in, line) && line != "## Controls") {
    }
    std::vector<Row> rows;
    bool inTable = false;
    int headerLines = 0;
    while (std::getline(in, line)) {
        if (line.rfind('|', 0) != 0) {
            if (inTable) {
                break;
            }
            continue;
        }
        inTable = true;
        if (headerLines < 2) {
            ++headerLines;
            continue;
        }
        const std::size_t middle = line.find(" | ", 2);
        const std::size_t end = line.rfind(" |");
        if (middle == std::string::npos || end <= middle) {
            ADD_FAILURE() << "not a two-column row: " << line;
            continue;
        }
        rows.push_back({withoutBackticks(line.substr(2, middle - 2)),
                        line.substr(middle + 3, end - middle - 3)});
    }
    return rows;
}

TEST(KeyTableTest, ReadmeControlsListTheSameRows) {
    const std::vector<Row> readme = readmeControls();
    ASSERT_FALSE(readme.empty()) << "no controls table in " << CAMVIEW_README;
    for (std::size_t i = 0; i < std::max(readme.size(), KEY_TABLE_SIZE); ++i) {
        const std::string table =
            i < KEY_TABLE_SIZE ? std::string(KEY_TABLE[i].input) + " | " + KEY_TABLE[i].effect
                               : "(none)";
        const std::string text =
            i < readme.size() ? readme[i].input + " | " + readme[i].effect : "(none)";
        EXPECT_EQ(text, table) << "row " << i + 1 << ": the README, then the key table";
    }
}

TEST(KeyTableTest, EveryInputIsListedOnce) {
    for (std::size_t i = 0; i < KEY_TABLE_SIZE; ++i) {
        EXPECT_STRNE(KEY_TABLE[i].input, "") << "row " << i + 1;
        EXPECT_STRNE(KEY_TABLE[i].effect, "") << "row " << i + 1;
        for (std::size_t j = i + 1; j < KEY_TABLE_SIZE; ++j) {
            EXPECT_STRNE(KEY_TABLE[i].input, KEY_TABLE[j].input)
                << "rows " << i + 1 << ", " << j + 1;
        }
    }
}

}  // namespace
