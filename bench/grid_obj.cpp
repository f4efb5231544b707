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
    BlockWriter(std::FILE* output, bool crlfLines) : file(output), crlf(crlfLines) {
        buffer.reserve(CAPACITY + 256);
    }
    ~BlockWriter() { flush(); }

    void text(const char* s) {
        while (*s) {
            buffer.push_back(*s++);
        }
    }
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
    // A corner naming the index-th lines of the lists, of which there are `lines` of each kind.
    void corner(long long index, long long lines, GridKind kind) {
        const long long named = kind == GridKind::RELATIVE ? index - lines - 1 : index;
        text(" ");
        number(named);
        if (kind == GridKind::POSITIONS) {
            return;
        }
        text(kind == GridKind::NORMALS ? "//" : "/");
        number(named);
        if (kind == GridKind::NORMALS) {
            return;
        }
        text("/");
        number(named);
    }
    void endLine() {
        if (crlf) {
            buffer.push_back('\r');
        }
        buffer.push_back('\n');
        if (buffer.size() >= CAPACITY) {
            flush();
        }
    }
    bool flush() {
        const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
        failed = failed || !written;
        buffer.clear();
        return !failed;
    }

  private:
    static constexpr size_t CAPACITY = 1 << 20;
    std::FILE* file;
    std::vector<char> buffer;
    bool failed = false;
    bool crlf;  // lines end with a carriage return and a line feed
};

// Height of the grid's surface: gentle waves, so that neighbouring faces turn by small angles.
constexpr float AMPLITUDE = 0.2f;
float height(float x, float y) { return AMPLITUDE * std::sin(x) * std::cos(y); }

}  // namespace

bool writeGridObj(const std::string& path, int side, GridKind kind) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file || side < 2) {
        return false;
    }
    BlockWriter out(file.get(), kind == GridKind::CRLF);
    out.text("# grid of ");
    out.number(static_cast<long long>(side));
    out.text(" by ");
    out.number(static_cast<long long>(side));
    out.text(" vertices");
    out.endLine();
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
    const bool texCoords = kind != GridKind::POSITIONS && kind != GridKind::NORMALS;
    const bool normals = kind != GridKind::POSITIONS;
    for (int j = 0; texCoords && j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            out.text("vt ");
            out.number(static_cast<float>(i) / static_cast<float>(side - 1));
            out.text(" ");
            out.number(static_cast<float>(j) / static_cast<float>(side - 1));
            out.endLine();
        }
    }
    for (int j = 0; normals && j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) * step;
            const float y = static_cast<float>(j) * step;
            // The surface normal (-dz/dx, -dz/dy, 1); the reader normalises it.
            out.text("vn ");
            out.number(-AMPLITUDE * std::cos(x) * std::cos(y));
            out.text(" ");
            out.number(AMPLITUDE * std::sin(x) * std::sin(y));
            out.text(" 1");
            out.endLine();
        }
    }
    if (kind == GridKind::GROUPS) {
        out.text("mtllib grid.mtl");
        out.endLine();
    }
    out.text("g grid");
    out.endLine();
    const long long lines = static_cast<long long>(side) * side;
    long long faces = 0;
    const auto face = [&](long long a, long long b, long long c) {
        if (kind == GridKind::GROUPS && faces % 1000 == 0) {
            out.text("g part");
            out.number(faces / 1000);
            out.endLine();
            out.text(faces / 1000 % 2 == 0 ? "usemtl red" : "usemtl blue");
            out.endLine();
        }
        ++faces;
        out.text("f");
        out.corner(a, lines, kind);
        out.corner(b, lines, kind);
        out.corner(c, lines, kind);
        out.endLine();
    };
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            const long long a = static_cast<long long>(j) * side + i + 1;
            const long long b = a + 1;
            const long long c = b + side;
            const long long d = a + side;
            face(a, b, c);
            face(a, c, d);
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
