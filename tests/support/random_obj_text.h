// Pieces of OBJ text for round-trip tests: lines of floats of random bits written in their
// shortest exact form, and the faces of a list of separate triangles.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

// A float of random bits, finite, of any magnitude.
inline float randomFloat(std::mt19937& random) {
    for (;;) {
        const auto bits = static_cast<std::uint32_t>(random());
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            return value;
        }
    }
}

// The shortest text that reads back to the value's bits.
inline std::string shortest(float value) {
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A line of the keyword and `count` floats of random bits, drawn in order, each in its shortest
// text.
inline std::string randomLine(const char* keyword, int count, std::mt19937& random) {
    std::string line = keyword;
    for (int k = 0; k < count; ++k) {
        line += ' ' + shortest(randomFloat(random));
    }
    return line + '\n';
}

// The "f" lines of `triangles` triangles over the vertices in order, each corner with the normal,
// and the texture coordinate when asked, of its vertex's number.
inline std::string triangleFaces(int triangles, bool withTexCoords) {
    std::string faces;
    for (int t = 0; t < triangles; ++t) {
        faces += "f";
        for (int k = 1; k <= 3; ++k) {
            const std::string corner = std::to_string(3 * t + k);
            faces += " " + corner + (withTexCoords ? "/" + corner + "/" : "//") + corner;
        }
        faces += "\n";
    }
    return faces;
}
