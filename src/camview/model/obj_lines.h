// The rules of OBJ text: how a line is classified, how its fields are cut, how position, normal
// and texture-coordinate lines read, and in which order a face's corners make its triangles.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/number_parser.h"
#include "camview/model/polygon_triangulation.h"
#include "camview/text/field_cursor.h"

namespace camview::detail {

namespace obj {

// The size of an open file in bytes, which reading progress counts towards; 0 when unknown.
inline std::uint64_t fileSize(std::FILE* file) {
    struct stat status;
    return fstat(fileno(file), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// A line whose last byte is a backslash, before its line feed or before the carriage return of
// its CRLF, continues on the next line. feed is the place of a line feed in text, where a line
// starts at text[0]: the bytes before it that text holds tell.
inline bool continuesLine(const char* text, std::size_t feed) {
    return (feed >= 1 && text[feed - 1] == '\\') ||
           (feed >= 2 && text[feed - 1] == '\r' && text[feed - 2] == '\\');
}

// The place of the first line feed at or after `from` that ends a line which does not continue
// on the next; npos when there is none. text starts at the start of a line.
inline std::size_t findLineEnd(std::string_view text, std::size_t from) {
    for (std::size_t feed = text.find('\n', from); feed != std::string_view::npos;
         feed = text.find('\n', feed + 1)) {
        if (!continuesLine(text.data(), feed)) {
            return feed;
        }
    }
    return std::string_view::npos;
}

// The place of the last such line feed in text[from, size), or npos.
inline std::size_t findLastLineEnd(const char* text, std::size_t from, std::size_t size) {
    while (size > from) {
        const void* found = memrchr(text + from, '\n', size - from);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        const auto feed = static_cast<std::size_t>(static_cast<const char*>(found) - text);
        if (!continuesLine(text, feed)) {
            return feed;
        }
        size = feed;
    }
    return std::string_view::npos;
}

// Fields of an OBJ line are separated by runs of spaces and tabs.
inline bool isSpace(char c) { return c == ' ' || c == '\t'; }
using SpaceFields = FieldCursor<isSpace>;

enum class LineKind { IGNORED, VERTEX, NORMAL, TEX_COORD, STATEMENT };

// After any spaces and tabs that indent the line, its first two characters decide: "v" and a
// space or tab a position, "vn" a normal, "vt" a texture coordinate, any other "v?" and
// comments are ignored, everything else is a statement.
inline LineKind classifyLine(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos) {
        line.remove_prefix(start);
    }
    if (line.size() < 2 || line[0] == '#') {
        return LineKind::IGNORED;
    }
    if (line[0] != 'v') {
        return LineKind::STATEMENT;
    }
    switch (line[1]) {
        case ' ':
        case '\t':
            return LineKind::VERTEX;
        case 'n':
            return LineKind::NORMAL;
        case 't':
            return LineKind::TEX_COORD;
        default:
            return LineKind::IGNORED;
    }
}

// The three numbers after the keyword of a "v" or "vn" line; missing ones read as 0.
inline Vector3 parseThreeFloats(std::string_view line) {
    SpaceFields fields(line);
    fields.next();
    const float x = parseFloat(fields.next());
    const float y = parseFloat(fields.next());
    const float z = parseFloat(fields.next());
    return {x, y, z};
}

inline void appendPosition(const Vector3& v, std::vector<float>& positions) {
    positions.push_back(v.x);
    positions.push_back(v.y);
    positions.push_back(v.z);
}

// A normal the reader computes with every NaN the one quiet NaN: the sign and payload of a NaN
// that arithmetic makes depend on the order of the operations, which the compiler may choose
// differently where the same step is written out in several places, and the model must be the
// same bit for bit however it is read.
inline Vector3 withCanonicalNaN(const Vector3& v) {
    const auto canonical = [](float value) {
        return value == value ? value : std::numeric_limits<float>::quiet_NaN();
    };
    return {canonical(v.x), canonical(v.y), canonical(v.z)};
}

// Normalised by the reciprocal of the length, unless kept as written; a zero vector becomes NaN,
// as the model's other normalisations do.
inline void appendNormal(Vector3 n, std::vector<float>& normals, bool asWritten) {
    if (!asWritten) {
        n.normalize();
        n = withCanonicalNaN(n);
    }
    normals.push_back(n.x);
    normals.push_back(n.y);
    normals.push_back(n.z);
}

// v is turned to 1 - v so that the first image row is at the top, unless kept as written.
inline void appendTexCoord(float u, float v, std::vector<float>& texCoords, bool asWritten) {
    texCoords.push_back(u);
    texCoords.push_back(asWritten ? v : 1.0f - v);
}

// The texture coordinate of a vertex whose corner names none, in a file where others do: the
// file's (0, 0), stored as (0, 1) unless kept as written.
inline void placeholderTexCoord(float* texCoord, bool asWritten) {
    texCoord[0] = 0.0f;
    texCoord[1] = asWritten ? 0.0f : 1.0f;
}

inline void appendPosition(std::string_view line, std::vector<float>& positions) {
    appendPosition(parseThreeFloats(line), positions);
}

inline void appendNormal(std::string_view line, std::vector<float>& normals, bool asWritten) {
    appendNormal(parseThreeFloats(line), normals, asWritten);
}

inline void appendTexCoord(std::string_view line, std::vector<float>& texCoords, bool asWritten) {
    SpaceFields fields(line);
    fields.next();
    const float u = parseFloat(fields.next());
    const float v = parseFloat(fields.next());
    appendTexCoord(u, v, texCoords, asWritten);
}

// The corners of a face's triangles, three per triangle, as positions in its corner list. A
// convex polygon is fanned around its first corner as (c0, c1, c2), (c2, c3, c0), (c3, c4, c0),
// ..., each triangle starting where the fan has always started it, so that its normal keeps
// its bits; any other polygon takes the triangles of ear clipping as they come. triangles is
// scratch space.
inline void orderFaceCorners(const Vector3* positions, std::uint32_t count,
                             std::vector<std::uint32_t>& triangles,
                             std::vector<std::uint32_t>& order) {
    order.assign({0, 1, 2});
    if (count <= 3) {
        return;
    }
    triangles.clear();
    triangulatePolygon(positions, count, triangles);
    bool fan = true;
    for (std::uint32_t t = 0; fan && 3 * t < triangles.size(); ++t) {
        fan =
            triangles[3 * t] == 0 && triangles[3 * t + 1] == t + 1 && triangles[3 * t + 2] == t + 2;
    }
    if (!fan) {
        order = triangles;
        return;
    }
    for (std::uint32_t i = 3; i < count; ++i) {
        order.insert(order.end(), {i - 1, i, 0});
    }
}

// The keywords of the statements that build groups and bind materials.
inline bool isGroupOrMaterialKeyword(std::string_view keyword) {
    return keyword == "g" || keyword == "mtllib" || keyword == "usemtl";
}

}  // namespace obj

}  // namespace camview::detail
