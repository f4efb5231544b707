// Lookups and insertions of corner texts.
#include "camview/model/corner_table.h"

namespace camview::detail {

int CornerTable::find(std::string_view text, uint64_t textHash) const {
    const uint32_t number =
        table.find(textHash, [&](uint32_t candidate) { return textOf(candidate) == text; });
    return number == HashTable::NONE ? -1 : static_cast<int>(number);
}

int CornerTable::insert(std::string_view text, uint64_t textHash) {
    const uint32_t number = static_cast<uint32_t>(size());
    arena.insert(arena.end(), text.begin(), text.end());
    offsets.push_back(arena.size());
    table.insert(textHash, number);
    return static_cast<int>(number);
}

void CornerTable::clear() {
    table.clear();
    arena.clear();
    offsets.assign(1, 0);
}

}  // namespace camview::detail
