// Hashing and probing of the corner-text table.
#include "camview/model/corner_table.h"

#include <cstring>

namespace {

constexpr size_t FIRST_CAPACITY = 1024;

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// The upper half of the hash is both the slot's tag and the start of its probe run, so the table
// can grow without hashing its texts again.
uint64_t slotTag(uint64_t textHash) { return textHash >> 32 << 32; }

size_t probeStart(uint64_t slot, size_t mask) { return static_cast<size_t>(slot >> 32) & mask; }

}  // namespace

uint64_t CornerTable::hash(std::string_view text) {
    const char* p = text.data();
    size_t remaining = text.size();
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ remaining;
    while (remaining >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x9fb21c651e98df25ULL;
        h ^= h >> 29;
        p += 8;
        remaining -= 8;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, remaining);
    return mix(h ^ tail);
}

std::string_view CornerTable::keyText(size_t vertex) const {
    return {arena.data() + offsets[vertex], offsets[vertex + 1] - offsets[vertex]};
}

int CornerTable::find(std::string_view text, uint64_t textHash) const {
    if (slots.empty()) {
        return -1;
    }
    const size_t mask = slots.size() - 1;
    const uint64_t tag = slotTag(textHash);
    for (size_t i = probeStart(tag, mask);; i = (i + 1) & mask) {
        const uint64_t slot = slots[i];
        if (slot == 0) {
            return -1;
        }
        if ((slot >> 32 << 32) == tag) {
            const size_t vertex = static_cast<size_t>(slot & 0xffffffffULL) - 1;
            if (keyText(vertex) == text) {
                return static_cast<int>(vertex);
            }
        }
    }
}

void CornerTable::place(uint64_t slot) {
    const size_t mask = slots.size() - 1;
    size_t i = probeStart(slot, mask);
    while (slots[i] != 0) {
        i = (i + 1) & mask;
    }
    slots[i] = slot;
}

// Keeps the load at most one half, so probe runs stay short.
void CornerTable::grow() {
    std::vector<uint64_t> old(slots.empty() ? FIRST_CAPACITY : slots.size() * 2, 0);
    old.swap(slots);
    for (uint64_t slot : old) {
        if (slot != 0) {
            place(slot);
        }
    }
}

int CornerTable::insert(std::string_view text, uint64_t textHash) {
    const size_t vertex = static_cast<size_t>(size());
    if ((vertex + 1) * 2 > slots.size()) {
        grow();
    }
    arena.insert(arena.end(), text.begin(), text.end());
    offsets.push_back(arena.size());
    place(slotTag(textHash) | static_cast<uint64_t>(vertex + 1));
    return static_cast<int>(vertex);
}
