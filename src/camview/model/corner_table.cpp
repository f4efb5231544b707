// Lookups and insertions of corner texts.
#include "camview/model/corner_table.h"

namespace camview::detail {

int CornerTable::find(std::string_view text, uint64_t textHash) const {
    const uint32_t vertex =
        table.find(textHash, [&](uint32_t candidate) { return keyText(candidate) == text; });
    return vertex == HashTable::NONE ? -1 : static_cast<int>(vertex);
}

int CornerTable::insert(std::string_view text, uint64_t textHash) {
    const uint32_t vertex = static_cast<uint32_t>(size());
    arena.insert(arena.end(), text.begin(), text.end());
    offsets.push_back(arena.size());
    table.insert(textHash, vertex);
    return static_cast<int>(vertex);
}

}  // namespace camview::detail
