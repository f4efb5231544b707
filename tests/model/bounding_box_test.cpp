// The read's bounding box found part by part: the parts' boxes joined in order are the box of
// one pass over every position, bit for bit, with signed zeros, NaN and empty parts.
#include "camview/model/bounding_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

std::vector<uint32_t> bitsOf(const BoundingBox& box) {
    std::vector<uint32_t> bits(6);
    std::memcpy(bits.data(), box.lowest, sizeof box.lowest);
    std::memcpy(bits.data() + 3, box.highest, sizeof box.highest);
    return bits;
}

TEST(BoundingBox, PartsJoinedInOrderGiveTheBoxOfOnePass) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0 comes before -0 in x and -0 before 0 in z: each extreme keeps the first of its value.
    const std::vector<float> positions = {
        0.0f,  nan,   -0.0f,  // 0
        -0.0f, 2.0f,  0.0f,   // 1
        nan,   nan,   nan,    // 2
        0.0f,  2.0f,  -0.0f,  // 3
        -0.0f, -1.0f, 5.0f,   // 4
        nan,   -1.0f, 5.0f,   // 5
    };
    BoundingBox whole;
    whole.addPositions(positions.data(), 0, 6);
    EXPECT_EQ(bitsOf(whole)[0], 0U) << "lowest x is the first zero, +0";
    EXPECT_EQ(whole.highest[1], 2.0f);
    EXPECT_EQ(whole.lowest[1], -1.0f);
    EXPECT_EQ(bitsOf(whole)[2], 0x80000000U) << "lowest z is the first zero, -0";

    struct Split {
        const char* name;
        std::vector<std::size_t> ends;  // each part's end; parts start where the last ended
    };
    const Split splits[] = {
        {"one part", {6}},
        {"every position alone", {1, 2, 3, 4, 5, 6}},
        {"empty parts first, between and last", {0, 0, 2, 2, 3, 6, 6}},
        {"a part of NaN alone", {2, 3, 6}},
    };
    for (const Split& split : splits) {
        BoundingBox joined;
        std::size_t first = 0;
        for (std::size_t end : split.ends) {
            BoundingBox part;
            part.addPositions(positions.data(), first, end);
            joined.join(part);
            first = end;
        }
        EXPECT_EQ(bitsOf(joined), bitsOf(whole)) << split.name;
    }
    // Without positions, the extremes stay as an empty model keeps them.
    BoundingBox none;
    none.join(BoundingBox());
    EXPECT_EQ(none.lowest[0], std::numeric_limits<float>::max());
    EXPECT_EQ(none.highest[2], -std::numeric_limits<float>::max());
}

}  // namespace
