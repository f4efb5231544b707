// The key-help panel's text: the key table wrapped into lines of a given width and cut into pages
// of a given height, a row never split across two pages. No OpenGL here, and no allocation.
#pragma once

#include <cstddef>

// Room for the longest line the panel can be wide enough to show.
constexpr std::size_t HELP_LINE_CAPACITY = 256;

// Walks the lines of the key table, from the first row on, for a panel `columns` characters wide
// with `rowsPerPage` lines of rows on each page. A row's first line holds its input in a column of
// its own and the start of its effect; the rest of the effect follows on lines indented to the
// effect's column, broken at spaces.
class HelpLines {
  public:
    HelpLines(int columns, int rowsPerPage);

    // Writes the next line into buffer (at most capacity bytes with the terminating zero) and
    // returns true; false once every row is written.
    bool next(char* buffer, std::size_t capacity);
    // The page, from 0, of the line next() wrote last.
    int page() const { return pageIndex; }

  private:
    void startRow();

    int effectColumns;
    int pageRows;
    std::size_t row = 0;
    const char* rest = nullptr;  // what the current row's effect still has to show
    int pageIndex = 0;
    int linesOnPage = 0;
};

// How the key table fills a panel of this size.
struct HelpPagination {
    int pageCount = 0;
    int widestLine = 0;   // in characters, the title included
    int fullestPage = 0;  // the most lines of rows on one page
    // False when the panel has no row under the title, or is too narrow for the title or for the
    // input column and a few words beside it.
    bool fits = false;
};

HelpPagination paginateKeyHelp(int columns, int rowsPerPage);

// The panel's title over page `page` of `pageCount`: what "h" or F1 does next.
const char* formatHelpTitle(int page, int pageCount, char* buffer, std::size_t capacity);
