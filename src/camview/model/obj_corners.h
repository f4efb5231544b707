// How the text of a face corner names lines: its form, its indices, each a line's number or a
// count back from the lines above its face, and the table that numbers the distinct corner texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "camview/model/corner_table.h"

namespace camview::detail {

namespace obj {

// The forms of a corner, by the number of non-empty "/"-separated parts and whether "//" occurs:
// "p", "p/t", "p//n", "p/t/n", four or more parts (of which only the position counts), and a
// corner whose indices cannot be read.
enum class CornerForm : std::uint8_t {
    POSITION,
    POSITION_TEX_COORD,
    POSITION_NORMAL,
    ALL_THREE,
    POSITION_ONLY_OF_MANY,
    BAD
};

inline bool hasTexCoord(CornerForm form) {
    return form == CornerForm::POSITION_TEX_COORD || form == CornerForm::ALL_THREE;
}

inline bool hasNormal(CornerForm form) {
    return form == CornerForm::POSITION_NORMAL || form == CornerForm::ALL_THREE;
}

// A corner's entries by kind: position, texture coordinate, normal.
constexpr std::size_t KINDS = 3;

// What a corner text says beyond its entries: its form, and which of its indices count back
// (bit k for kind k).
struct CornerSpelling {
    CornerForm form = CornerForm::BAD;
    std::uint8_t countsBack = 0;
};

// Reads a corner text by the general rules: each index is read as stoi reads it, a positive n
// names the n-th line of its kind (entry n - 1) and a negative -n the n-th line above the face,
// of which there are linesAbove of each kind (entry linesAbove - n, kept as a 32-bit signed
// value that may be negative until the lines before the text's piece are known). An index of 0
// or one that cannot be read makes the corner BAD. Entries the form does not name are 0.
CornerSpelling readCorner(std::string_view text, const std::size_t linesAbove[KINDS],
                          std::uint32_t entries[KINDS]);

// A corner whose indices are each plain digits, or a "-" and plain digits, in the pattern of a
// plain form: its text is known from its entries and the lines above its face of each kind it
// counts back, so that it is numbered by those instead of by its text. Its key is that
// numbering's stand-in for a text: a space (which no corner text holds), the form, the kinds
// counting back and the lines above of those kinds.
constexpr std::size_t COUNTED_BACK_KEY_SIZE = 3 + KINDS * sizeof(std::uint32_t);

struct CountedBackCorner {
    CornerSpelling spelling;
    std::uint32_t linesAbove[KINDS] = {0, 0, 0};  // of the kinds that count back, else 0
};

bool isCountedBackKey(std::string_view key);
std::string_view countedBackKey(const CountedBackCorner& corner,
                                char (&room)[COUNTED_BACK_KEY_SIZE]);
CountedBackCorner readCountedBackKey(std::string_view key);
// The corner's text from its key and its entries (an entry counting back past the first line
// kept as its negative 32-bit value).
std::string countedBackText(std::string_view key, const std::uint32_t entries[KINDS]);

// The distinct corner texts, numbered from 0 in the order they are first met, each with its
// spelling.
class CornerSpellings {
  public:
    std::uint32_t numberOf(std::string_view text, CornerSpelling spelling);
    const CornerSpelling& operator[](std::uint32_t number) const { return spellings[number]; }
    std::string_view text(std::uint32_t number) const { return texts.textOf(number); }
    std::size_t size() const { return spellings.size(); }
    void clear();

  private:
    CornerTable texts;
    std::vector<CornerSpelling> spellings;
};

}  // namespace obj

}  // namespace camview::detail
