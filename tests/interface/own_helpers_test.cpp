// A program with helpers of its own under the names the model library uses inside: it links
// against the libraries, and each side calls its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/obj_model.h"

namespace {
int ownCalls = 0;
}  // namespace

// The program's own parser, hash, threads and tables, with the same signatures as the library's.
float parseFloat(std::string_view field) {
    ++ownCalls;
    return static_cast<float>(field.size());
}
bool parseIndex(std::string_view field, int& value) {
    ++ownCalls;
    value = static_cast<int>(field.size());
    return true;
}
uint64_t mixHash(uint64_t hash) { return hash + static_cast<uint64_t>(++ownCalls); }
uint64_t hashText(std::string_view text) { return text.size() + static_cast<uint64_t>(++ownCalls); }
void runParts(unsigned parts, unsigned, const std::function<void(unsigned)>& work) {
    ++ownCalls;
    for (unsigned part = 0; part < parts; ++part) {
        work(part);
    }
}
void triangulatePolygon(const Vector3*, std::size_t, std::vector<std::uint32_t>&) { ++ownCalls; }
class HashTable {
  public:
    explicit HashTable(std::size_t expectedKeys);
    std::size_t size() const { return keys; }

  private:
    std::size_t keys;
};
HashTable::HashTable(std::size_t expectedKeys) : keys(expectedKeys) { ++ownCalls; }

namespace {

TEST(OwnHelpersTest, TheLibraryAndTheProgramEachCallTheirOwn) {
    ObjModel model;
    model.setThreadCount(2);
    ASSERT_TRUE(model.readText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 2 0\nv 0 1 0\nf 1 2 3 4 5\n",
                               "pentagon.obj"));
    EXPECT_EQ(model.getTriangleCount(), 3);
    EXPECT_EQ(model.getVertices()[3 * 3 + 1], 2.0f);
    EXPECT_EQ(ownCalls, 0);

    EXPECT_EQ(parseFloat("0.5"), 3.0f);
    EXPECT_EQ(HashTable(7).size(), 7u);
    EXPECT_EQ(ownCalls, 2);
}

}  // namespace
