// Cuts a text in place into the runs of characters between delimiters. This is the one field
// scanner: the model readers use it through FieldCursor without copying a string per field, and
// Tokenizer runs it over its own copy of the text. The fields are views into the text, valid
// while the text is.
#pragma once

#include <cstddef>
#include <string_view>

namespace camview::detail {

// IsDelimiter: a type callable as bool(char), true for a delimiter character.
template <typename IsDelimiter>
class FieldScanner {
  public:
    explicit FieldScanner(std::string_view fieldText, std::size_t start = 0,
                          IsDelimiter delimiterTest = IsDelimiter())
        : text(fieldText), cursor(start), isDelimiter(delimiterTest) {}

    // The next run of non-delimiters; empty when none is left. The cursor stays on the delimiter
    // that ends it (or at the end).
    std::string_view next() {
        skipDelimiters();
        const std::size_t start = cursor;
        while (cursor < text.size() && !isDelimiter(text[cursor])) {
            ++cursor;
        }
        return text.substr(start, cursor - start);
    }

    // Everything after the delimiters that follow the current position, inner and trailing
    // delimiters included; the cursor moves to the end.
    std::string_view rest() {
        skipDelimiters();
        const std::size_t start = cursor;
        cursor = text.size();
        return text.substr(start);
    }

    void skipDelimiters() {
        while (cursor < text.size() && isDelimiter(text[cursor])) {
            ++cursor;
        }
    }

    // The position of the next character not yet consumed.
    std::size_t position() const { return cursor; }

  private:
    std::string_view text;
    std::size_t cursor;
    IsDelimiter isDelimiter;
};

// The delimiter test of a FieldCursor, fixed at compile time so that it inlines into the scan.
template <bool (*isDelimiter)(char)>
struct DelimiterFunction {
    bool operator()(char c) const { return isDelimiter(c); }
};

template <bool (*isDelimiter)(char)>
using FieldCursor = FieldScanner<DelimiterFunction<isDelimiter>>;

}  // namespace camview::detail
