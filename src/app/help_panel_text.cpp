// Wraps the key table's effects at spaces and cuts the lines into pages, one line at a time into
// the caller's buffer.
#include "app/help_panel_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/key_table.h"

namespace {

constexpr int COLUMN_GAP = 2;
// Narrower than this, an effect would break after nearly every word.
constexpr int MIN_EFFECT_COLUMNS = 16;

int inputColumns() {
    static const int longest = [] {
        std::size_t widest = 0;
        for (const KeyHelp& row : KEY_TABLE) {
            widest = std::max(widest, std::strlen(row.input));
        }
        return static_cast<int>(widest);
    }();
    return longest;
}

// The end of the piece of text that starts the next line: as many whole words as fit in width,
// or width characters of a word longer than that.
const char* pieceEnd(const char* text, int width) {
    const std::size_t length = std::strlen(text);
    if (length <= static_cast<std::size_t>(width)) {
        return text + length;
    }
    for (const char* c = text + width; c > text; --c) {
        if (*c == ' ') {
            return c;
        }
    }
    return text + width;
}

const char* nextPiece(const char* end) { return *end == ' ' ? end + 1 : end; }

int lineCount(const char* effect, int width) {
    int lines = 0;
    const char* rest = effect;
    do {
        rest = nextPiece(pieceEnd(rest, width));
        ++lines;
    } while (*rest != '\0');
    return lines;
}

}  // namespace

HelpLines::HelpLines(int columns, int rowsPerPage)
    : effectColumns(std::max(1, columns - inputColumns() - COLUMN_GAP)),
      pageRows(std::max(1, rowsPerPage)) {}

void HelpLines::startRow() {
    rest = KEY_TABLE[row].effect;
    if (linesOnPage > 0 && linesOnPage + lineCount(rest, effectColumns) > pageRows) {
        ++pageIndex;
        linesOnPage = 0;
    }
}

bool HelpLines::next(char* buffer, std::size_t capacity) {
    if (rest == nullptr) {
        if (row >= KEY_TABLE_SIZE) {
            return false;
        }
        startRow();
    }
    if (linesOnPage == pageRows) {
        ++pageIndex;
        linesOnPage = 0;
    }
    const bool firstLine = rest == KEY_TABLE[row].effect;
    const char* end = pieceEnd(rest, effectColumns);
    std::snprintf(buffer, capacity, "%-*s%*s%.*s", inputColumns(),
                  firstLine ? KEY_TABLE[row].input : "", COLUMN_GAP, "",
                  static_cast<int>(end - rest), rest);
    ++linesOnPage;
    rest = nextPiece(end);
    if (*rest == '\0') {
        rest = nullptr;
        ++row;
    }
    return true;
}

HelpPagination paginateKeyHelp(int columns, int rowsPerPage) {
    HelpPagination pagination;
    pagination.fits = columns - inputColumns() - COLUMN_GAP >= MIN_EFFECT_COLUMNS;
    HelpLines lines(columns, rowsPerPage);
    char line[HELP_LINE_CAPACITY];
    int linesOnPage = 0;
    while (lines.next(line, sizeof line)) {
        linesOnPage = lines.page() + 1 > pagination.pageCount ? 1 : linesOnPage + 1;
        pagination.pageCount = lines.page() + 1;
        pagination.fullestPage = std::max(pagination.fullestPage, linesOnPage);
        pagination.widestLine =
            std::max(pagination.widestLine, static_cast<int>(std::strlen(line)));
    }
    for (int page = 0; page < pagination.pageCount; ++page) {
        const int title = static_cast<int>(
            std::strlen(formatHelpTitle(page, pagination.pageCount, line, sizeof line)));
        pagination.widestLine = std::max(pagination.widestLine, title);
    }
    pagination.fits = pagination.fits && rowsPerPage >= 1 && pagination.widestLine <= columns;
    return pagination;
}

const char* formatHelpTitle(int page, int pageCount, char* buffer, std::size_t capacity) {
    const char* const action = page + 1 < pageCount ? ": next page" : " hides this list";
    if (pageCount <= 1) {
        std::snprintf(buffer, capacity, "Keys and pointer (h or F1%s)", action);
    } else {
        std::snprintf(buffer, capacity, "Keys, page %d of %d (h or F1%s)", page + 1, pageCount,
                      action);
    }
    return buffer;
}
