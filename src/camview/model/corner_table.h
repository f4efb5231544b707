// The OBJ reader's map from the exact text of a face corner to its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "camview/model/hash_table.h"

namespace camview::detail {

// The model library's hash table over text numbers, with each key's text copied once into a
// shared arena, so the table costs no allocation per corner. Texts are numbered in the order
// of insertion.
class CornerTable {
  public:
    static uint64_t hash(std::string_view text) { return hashText(text); }

    // The number stored for the text, or -1.
    int find(std::string_view text, uint64_t textHash) const;
    // Stores a text that is not yet present under the next number and returns it.
    int insert(std::string_view text, uint64_t textHash);
    int size() const { return static_cast<int>(offsets.size()) - 1; }
    std::string_view textOf(size_t number) const {
        return {arena.data() + offsets[number], offsets[number + 1] - offsets[number]};
    }
    // Empties the table, keeping its room.
    void clear();

  private:
    HashTable table;
    std::vector<char> arena;
    // Text k is arena[offsets[k], offsets[k + 1]).
    std::vector<size_t> offsets{0};
};

}  // namespace camview::detail
