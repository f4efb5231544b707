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
    void add(const float* point) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (lowest[k] > point[k]) {
                lowest[k] = point[k];
            }
            if (point[k] > highest[k]) {
                highest[k] = point[k];
            }
        }
    }

    // Takes in the positions [first, last), three floats each.
    void addPositions(const float* positions, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            add(positions + 3 * i);
        }
    }

    // Takes in the box of the positions that follow those already in, with the same tests.
    void join(const BoundingBox& next) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (lowest[k] > next.lowest[k]) {
                lowest[k] = next.lowest[k];
            }
            if (next.highest[k] > highest[k]) {
                highest[k] = next.highest[k];
            }
        }
    }
};

}  // namespace camview::detail
