// The shared open-addressing table: values found by hash and key test, across growth, collisions
// and probe runs that wrap around the end of the slots.
#include "camview/model/hash_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

// Keys kept by the test as the table's callers keep theirs: the value is a position in a list.
struct KeyList {
    std::vector<std::string> keys;

    auto is(const std::string& key) const {
        return [this, &key](uint32_t position) { return keys[position] == key; };
    }

    // Finds the key, entering it at the end of the list when it is new.
    uint32_t enter(HashTable& table, uint64_t hash, const std::string& key) {
        const auto [value, inserted] =
            table.findOrInsert(hash, static_cast<uint32_t>(keys.size()), is(key));
        if (inserted) {
            keys.push_back(key);
        }
        return value;
    }
};

uint64_t textHash(const std::string& text) { return hashText(text); }

TEST(HashTableTest, FindsNothingInAnEmptyTable) {
    const HashTable table;
    const KeyList list;
    EXPECT_EQ(table.find(textHash("a"), list.is("a")), HashTable::NONE);
    EXPECT_EQ(table.size(), 0u);
}

TEST(HashTableTest, KeepsEveryKeyAcrossGrowth) {
    HashTable table;
    KeyList list;
    constexpr int KEYS = 20000;
    for (int i = 0; i < KEYS; ++i) {
        const std::string key = "key" + std::to_string(i);
        ASSERT_EQ(list.enter(table, textHash(key), key), static_cast<uint32_t>(i)) << key;
    }
    EXPECT_EQ(table.size(), static_cast<size_t>(KEYS));
    for (int i = 0; i < KEYS; ++i) {
        const std::string key = "key" + std::to_string(i);
        EXPECT_EQ(table.find(textHash(key), list.is(key)), static_cast<uint32_t>(i)) << key;
        const std::string absent = "absent" + std::to_string(i);
        EXPECT_EQ(table.find(textHash(absent), list.is(absent)), HashTable::NONE) << absent;
    }
}

// Rows of keys entered in order under chosen hashes; each key's expected value is the position
// of its first entry, which later entries of the same key find.
struct ProbeCase {
    const char* name;
    size_t expectedKeys;
    std::vector<std::pair<std::string, uint64_t>> entries;  // key, hash
    std::vector<uint32_t> values;
};

TEST(HashTableTest, ProbesPastOtherKeysToTheirOwn) {
    constexpr uint64_t LAST_SLOT_OF_16 = uint64_t(15) << 32;
    const std::vector<ProbeCase> cases = {
        {"one hash for every key", 0, {{"a", 7}, {"b", 7}, {"c", 7}, {"a", 7}}, {0, 1, 2, 0}},
        {"same tag, lower halves differ",
         0,
         {{"a", 0x500000001}, {"b", 0x500000002}, {"b", 0x500000002}},
         {0, 1, 1}},
        {"run wraps past the last slot",
         4,
         {{"a", LAST_SLOT_OF_16},
          {"b", LAST_SLOT_OF_16},
          {"c", LAST_SLOT_OF_16},
          {"c", LAST_SLOT_OF_16}},
         {0, 1, 2, 2}},
        {"a key whose first slot another run took",
         4,
         {{"a", uint64_t(3) << 32},
          {"b", uint64_t(3) << 32},
          {"c", uint64_t(4) << 32},
          {"c", uint64_t(4) << 32}},
         {0, 1, 2, 2}},
    };
    for (const ProbeCase& row : cases) {
        HashTable table(row.expectedKeys);
        KeyList list;
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const auto& [key, hash] = row.entries[i];
            EXPECT_EQ(list.enter(table, hash, key), row.values[i]) << row.name << ", entry " << i;
        }
        for (const auto& [key, hash] : row.entries) {
            EXPECT_NE(table.find(hash, list.is(key)), HashTable::NONE) << row.name << ", " << key;
        }
        EXPECT_EQ(table.find(row.entries[0].second, list.is("absent")), HashTable::NONE)
            << row.name;
    }
}

TEST(HashTableTest, InsertEntersWithoutLooking) {
    HashTable table(2);
    KeyList list{{"a", "b"}};
    table.insert(9, 0);
    table.insert(9, 1);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.find(9, list.is("a")), 0u);
    EXPECT_EQ(table.find(9, list.is("b")), 1u);
}

TEST(HashTableTest, ClearForgetsEveryKeyAndTakesNewOnes) {
    HashTable table;
    KeyList list;
    for (int i = 0; i < 100; ++i) {
        const std::string key = "key" + std::to_string(i);
        list.enter(table, textHash(key), key);
    }
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(textHash("key7"), list.is("key7")), HashTable::NONE);
    EXPECT_EQ(table.findOrInsert(textHash("key7"), 42, list.is("key7")),
              (std::pair<uint32_t, bool>{42, true}));
}

// Texts that differ in one byte, in the length only, or past the first eight bytes.
TEST(HashTableTest, HashesEveryByteOfAText) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"1/2/3", "1/2/4"},
        {"", std::string(1, '\0')},
        {"12345678", "123456789"},
        {"12345678/1", "12345678/2"},
        {"a", "a "},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_NE(hashText(a), hashText(b)) << '"' << a << "\" against \"" << b << '"';
    }
}

// Floats that compare equal hash alike, whatever the sign of their zeros; floats that differ in
// one value, in its sign or in their order do not.
TEST(HashTableTest, HashesFloatsAsTheyCompare) {
    const float zeros[] = {0.0f, 0.0f, 0.0f};
    const float negativeZeros[] = {-0.0f, 0.0f, -0.0f};
    EXPECT_EQ(hashFloats(zeros, 3), hashFloats(negativeZeros, 3));
    struct Row {
        const char* name;
        float a[3];
        float b[3];
    };
    const float smallest = std::numeric_limits<float>::denorm_min();
    const Row rows[] = {
        {"last value", {1, 2, 3}, {1, 2, 4}},
        {"sign", {1, 2, 3}, {1, -2, 3}},
        {"order", {1, 2, 3}, {3, 2, 1}},
        {"zero and the smallest float", {0, 0, 0}, {0, smallest, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_NE(hashFloats(row.a, 3), hashFloats(row.b, 3)) << row.name;
    }
    EXPECT_NE(hashFloats(zeros, 2), hashFloats(zeros, 3));
}

}  // namespace
