// The bounding box of a list of positions, found part by part: the boxes of consecutive parts,
// joined in order, are the box of the whole list, bit for bit.
#pragma once

#include <cstddef>
#include <limits>

namespace camview::detail {

struct BoundingBox {
    // Without positions each lowest coordinate is the largest float and each highest its
    // negative.
    float lowest[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::max()};
    float highest[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        -std::numeric_limits<float>::max()};

    // Takes in the point: each extreme stays the first of its value met (0 and -0 are one
    // value), and NaN changes nothing.
    void add(const float* point) { extend(point, point); }

    // Takes in the positions [first, last), three floats each.
    void addPositions(const float* positions, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            add(positions + 3 * i);
        }
    }

    // Takes in the box of the positions that follow those already in, with the same tests.
    void join(const BoundingBox& next) { extend(next.lowest, next.highest); }

  private:
    // Only a strictly lower or higher coordinate replaces an extreme, so that the first of equal
    // values stays and a NaN, which compares false, is passed over.
    void extend(const float* low, const float* high) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (lowest[k] > low[k]) {
                lowest[k] = low[k];
            }
            if (high[k] > highest[k]) {
                highest[k] = high[k];
            }
        }
    }
};

}  // namespace camview::detail
