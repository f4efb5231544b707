// Growth of the open-addressing hash table, and its hash of a text.
#include "camview/model/hash_table.h"

#include <algorithm>
#include <cstring>

#include "camview/model/large_arrays.h"

namespace camview::detail {

namespace {

constexpr size_t SMALLEST_CAPACITY = 16;

// Doubling from 16 keeps the capacity a power of two, as mask() needs, and at least twice the
// keys: 8 keys take 16 slots, 9 take 32.
size_t capacityFor(size_t keys) {
    size_t capacity = SMALLEST_CAPACITY;
    while (capacity < 2 * keys) {
        capacity *= 2;
    }
    return capacity;
}

// A vector of `capacity` copies of `empty`, advised to huge pages before its pages are first
// touched: lookups into a table far larger than the caches land all over it.
template <typename Slot>
std::vector<Slot> emptySlots(size_t capacity, Slot empty) {
    std::vector<Slot> slots;
    reserveAdvised(slots, capacity);
    slots.assign(capacity, empty);
    return slots;
}

}  // namespace

HashTable::HashTable(size_t expectedKeys)
    : slots(emptySlots(capacityFor(expectedKeys), Slot{0, NONE})) {}

void HashTable::insert(uint64_t hash, uint32_t value) {
    // Growth must come before the probe, since it changes the mask and so the starting slot.
    reserveOneMore();
    place(Slot{tagOf(hash), value});
    ++keyCount;
}

void HashTable::clear() {
    std::fill(slots.begin(), slots.end(), Slot{0, NONE});
    keyCount = 0;
}

void HashTable::place(Slot slot) {
    size_t i = slot.tag & mask();
    // Ends because a table at most half full has an empty slot; keys are not compared, so a
    // duplicate takes a second slot.
    while (slots[i].value != NONE) {
        i = (i + 1) & mask();
    }
    slots[i] = slot;
}

void HashTable::grow() {
    std::vector<Slot> old = emptySlots(2 * slots.size(), Slot{0, NONE});
    // After the swap `slots` is the doubled, empty table, so place() probes with the new mask;
    // keyCount stays, as no key is added.
    old.swap(slots);
    for (const Slot& slot : old) {
        if (slot.value != NONE) {
            place(slot);
        }
    }
}

uint64_t mixHash(uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return hash;
}

uint64_t hashText(std::string_view text) {
    const char* p = text.data();
    size_t remaining = text.size();
    uint64_t h = GOLDEN_RATIO_BITS ^ remaining;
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
    return mixHash(h ^ tail);
}

}  // namespace camview::detail
