// The model library's one open-addressing hash table: 32-bit values (positions in an array the
// caller keeps) found by a 64-bit hash and a key test that the caller supplies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace camview::detail {

// Linear probing over 8-byte slots, kept at most half full. A slot holds the upper half of its
// key's hash as a tag and the value; the tag also picks the slot where the probe starts, so the
// table grows without the keys being hashed again, and the caller's key test runs only for
// slots whose tag matches. The keys themselves stay with the caller: the value is usually the
// position of the key in the caller's own list.
class HashTable {
  public:
    // The value that find returns for a key that is not present; it is never stored.
    static constexpr uint32_t NONE = UINT32_MAX;

    // A table with room for expectedKeys keys before it first grows.
    explicit HashTable(size_t expectedKeys = 0);

    // The value entered under `hash` for which isKey(value) holds, or NONE.
    template <typename IsKey>
    uint32_t find(uint64_t hash, IsKey isKey) const {
        const uint32_t tag = tagOf(hash);
        for (size_t i = tag & mask();; i = (i + 1) & mask()) {
            const Slot& slot = slots[i];
            if (slot.value == NONE) {
                return NONE;
            }
            if (slot.tag == tag && isKey(slot.value)) {
                return slot.value;
            }
        }
    }

    // The value found as by find and false; or, when there is none, `value` entered under
    // `hash` and true.
    template <typename IsKey>
    std::pair<uint32_t, bool> findOrInsert(uint64_t hash, uint32_t value, IsKey isKey) {
        reserveOneMore();
        const uint32_t tag = tagOf(hash);
        for (size_t i = tag & mask();; i = (i + 1) & mask()) {
            Slot& slot = slots[i];
            if (slot.value == NONE) {
                slot = Slot{tag, value};
                ++keyCount;
                return {value, true};
            }
            if (slot.tag == tag && isKey(slot.value)) {
                return {slot.value, false};
            }
        }
    }

    // Enters value under hash without looking for its key: for a caller that knows the key is
    // not present (it has just failed to find it).
    void insert(uint64_t hash, uint32_t value);

    // Starts fetching the first slot that a lookup of `hash` reads, so that lookups issued a
    // little later do not wait on memory one after the other.
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots[tagOf(hash) & mask()]); }

    size_t size() const { return keyCount; }

    // Empties the table, keeping its room for as many keys as it had.
    void clear();

  private:
    struct Slot {
        uint32_t tag;
        uint32_t value;  // NONE marks an empty slot
    };

    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    size_t mask() const { return slots.size() - 1; }
    void reserveOneMore() {
        if (2 * (keyCount + 1) > slots.size()) {
            grow();
        }
    }
    void place(Slot slot);
    void grow();

    std::vector<Slot> slots;
    size_t keyCount = 0;
};

// Mixes the bits of a hash so that each bit of the result depends on every bit of the input:
// for hashes built from coordinates or words, whose upper half alone would cluster.
uint64_t mixHash(uint64_t hash);

// 2^64 divided by the golden ratio: a multiplication by it spreads words that differ in few or
// low bits over every upper bit, whose top bits then pick a slot or a shard.
constexpr uint64_t GOLDEN_RATIO_BITS = 0x9E3779B97F4A7C15ULL;

// Folds one more word into a running hash by the golden-ratio multiplication; mixHash finishes
// the sum.
inline uint64_t mixWord(uint64_t hash, uint64_t word) { return (hash ^ word) * GOLDEN_RATIO_BITS; }

// A hash of `count` floats under which values that compare equal hash alike: -0 is hashed as 0
// (adding 0 turns -0 into 0 and leaves every other number as it is). NaN, which equals nothing,
// is the caller's to keep out.
inline uint64_t hashFloats(const float* values, size_t count) {
    uint64_t hash = count;
    for (size_t i = 0; i < count; ++i) {
        const float canonical = values[i] + 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &canonical, sizeof bits);
        hash = mixWord(hash, bits);
    }
    return mixHash(hash);
}

// A hash of a short text (a face corner, a number's digits), eight bytes at a time.
uint64_t hashText(std::string_view text);

}  // namespace camview::detail
