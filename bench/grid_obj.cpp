// The benchmark's grid generator: numbers are written with to_chars into one buffer that is
// flushed in large blocks, so that a grid of millions of lines is made in a few seconds.
#include "grid_obj.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// An output buffer over a C file, written in large blocks.
class BlockWriter {
  public:
    // The extra 256 bytes hold the line that carries the buffer past CAPACITY, since the size is
    // checked only at line ends; the vector then need not grow.
    explicit BlockWriter(std::FILE* output) : file(output) { buffer.reserve(CAPACITY + 256); }
    // Writes what an early exit left behind, so the file must outlive the writer. After an
    // explicit flush the buffer is empty and this writes nothing.
    ~BlockWriter() { flush(); }

    void text(const char* s) {
        while (*s) {
            buffer.push_back(*s++);
        }
    }
    // to_chars gives the shortest text that reads back as the same float, whatever the locale. It
    // adds no terminating zero, so result.ptr marks the end.
    void number(float value) {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        buffer.insert(buffer.end(), digits, result.ptr);
    }
    void number(long long value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        buffer.insert(buffer.end(), digits, result.ptr);
    }
    // One index serves position, texture coordinate and normal because the three lists are written
    // in the same order, one entry per grid point.
    void corner(long long index) {
        text(" ");
        number(index);
        text("/");
        number(index);
        text("/");
        number(index);
    }
    void endLine() {
        buffer.push_back('\n');
        if (buffer.size() >= CAPACITY) {
            flush();
        }
    }
    bool flush() {
        const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
        // A failure is remembered, so the final flush also reports a block that was lost earlier.
        failed = failed || !written;
        buffer.clear();
        return !failed;
    }

  private:
    static constexpr size_t CAPACITY = 1 << 20;
    std::FILE* file;
    std::vector<char> buffer;
    bool failed = false;
};

// Height of the grid's surface: gentle waves, so that neighbouring faces turn by small angles.
constexpr float AMPLITUDE = 0.2f;
float height(float x, float y) { return AMPLITUDE * std::sin(x) * std::cos(y); }

}  // namespace

bool writeGridObj(const std::string& path, int side) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file || side < 2) {
        return false;
    }
    BlockWriter out(file.get());
    out.text("# grid of ");
    out.number(static_cast<long long>(side));
    out.text(" by ");
    out.number(static_cast<long long>(side));
    out.text(" vertices");
    out.endLine();
    // Spreads the grid over 0 to 10 in both directions whatever the side, so a larger side samples
    // the same surface more finely.
    const float step = 10.0f / static_cast<float>(side - 1);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) * step;
            const float y = static_cast<float>(j) * step;
            out.text("v ");
            out.number(x);
            out.text(" ");
            out.number(y);
            out.text(" ");
            out.number(height(x, y));
            out.endLine();
        }
    }
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            out.text("vt ");
            out.number(static_cast<float>(i) / static_cast<float>(side - 1));
            out.text(" ");
            out.number(static_cast<float>(j) / static_cast<float>(side - 1));
            out.endLine();
        }
    }
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) * step;
            const float y = static_cast<float>(j) * step;
            // The surface normal (-dz/dx, -dz/dy, 1); the reader normalises it.
            out.text("vn ");
            // From z = A sin x cos y, -dz/dx is -A cos x cos y, and -dz/dy is +A sin x sin y
            // because the cosine's derivative brings a second minus sign.
            out.number(-AMPLITUDE * std::cos(x) * std::cos(y));
            out.text(" ");
            out.number(AMPLITUDE * std::sin(x) * std::sin(y));
            out.text(" 1");
            out.endLine();
        }
    }
    out.text("g grid");
    out.endLine();
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            // OBJ indices start at 1 and rows follow each other: with side 3, the cell i = 1, j =
            // 1 has a = 5, b = 6, c = 9 and d = 8. The cast makes the product 64 bits wide.
            const long long a = static_cast<long long>(j) * side + i + 1;
            const long long b = a + 1;
            const long long c = b + side;
            const long long d = a + side;
            out.text("f");
            // Both triangles run counter-clockwise seen from +z, matching the normals, and share
            // the diagonal from a to c.
            out.corner(a);
            out.corner(b);
            out.corner(c);
            out.endLine();
            out.text("f");
            out.corner(a);
            out.corner(c);
            out.corner(d);
            out.endLine();
        }
    }
    return out.flush();
}

long long gridEdgeCount(int side) {
    const long long cells = side - 1;
    // With side 3 there are 2 cells a row, so 3 x 4 + 2 x 2 = 16 edges: 6 along x, 6 along y and 4
    // diagonals.
    return 3 * cells * cells + 2 * cells;
}

// Side 3 gives 8, two edges on each of the four borders.
long long gridHardEdgeCount(int side) { return 4LL * (side - 1); }
