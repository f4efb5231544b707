// Cuts a text in place into the runs of characters between delimiters: the counterpart of
// Tokenizer for readers that must not copy a string per field. The fields are views into the
// text, valid while the text is.
#pragma once

#include <cstddef>
#include <string_view>

template <bool (*isDelimiter)(char)>
class FieldCursor {
  public:
    explicit FieldCursor(std::string_view fieldText) : text(fieldText) {}

    // The next run of non-delimiters; empty when none is left.
    std::string_view next() {
        skipDelimiters();
        const std::size_t start = cursor;
        while (cursor < text.size() && !isDelimiter(text[cursor])) {
            ++cursor;
        }
        return text.substr(start, cursor - start);
    }

    // Everything after the delimiters that follow the current position, inner and trailing
    // delimiters included.
    std::string_view rest() {
        skipDelimiters();
        const std::size_t start = cursor;
        cursor = text.size();
        return text.substr(start);
    }

  private:
    void skipDelimiters() {
        while (cursor < text.size() && isDelimiter(text[cursor])) {
            ++cursor;
        }
    }

    std::string_view text;
    std::size_t cursor = 0;
};
