// A block of whole lines of OBJ text and what parsing it gives, without knowledge of the blocks
// before it: the block's text, the parsed block (its lines, its faces' corners and its
// statements) and the keys of its distinct corners that the merge finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/hash_table.h"
#include "camview/model/obj_corners.h"

namespace camview::detail {

namespace obj {

// How a block or the file keeps each corner: as the entries of one plain form ("p", "p/t",
// "p//n", "p/t/n": the spelling that exporters write, digits naming lines by number), or SPELLED,
// as its three entries and its spelling: its plain form, or FIRST_SPELLING plus the number of its
// text among the corner texts (for a corner counting back, of its form and the lines above its
// face, which give its text back), so that two corners are one vertex exactly when they have the
// same text and name the same lines.
enum Layout : int {
    NO_LAYOUT = -1,
    POSITION,
    POSITION_TEX_COORD,
    POSITION_NORMAL,
    ALL_THREE,
    SPELLED
};
// Corner entries per layout: POSITION, POSITION_TEX_COORD, POSITION_NORMAL, ALL_THREE, SPELLED.
constexpr std::size_t STRIDE[] = {1, 2, 2, 3, 4};
constexpr std::uint32_t FIRST_SPELLING = 4;

// Positions, unit normals and texture coordinates (v turned to 1 - v), or the normals and texture
// coordinates as written, of lines in file order.
struct Lists {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;

    // The lines of each kind: positions, texture coordinates, normals.
    void countLines(std::size_t counts[KINDS]) const {
        counts[0] = positions.size() / 3;
        counts[1] = texCoords.size() / 2;
        counts[2] = normals.size() / 3;
    }
};

// Room for text read from a file, left uninitialised: a file smaller than the room touches only
// the pages it fills.
struct TextBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;

    // At least `size` bytes, the first `kept` of them as they were.
    void grow(std::size_t size, std::size_t kept);
};

// The block's text: in memory, or for a regular file read on several threads, the lines that
// start in [fileStart, fileEnd), the last one to its end, which the block reads itself.
struct BlockText {
    std::string_view text;
    bool startsText = false;  // the block holds the text's first line, with its mark if any
    std::uint64_t fileStart = 0;
    std::uint64_t fileEnd = 0;
    TextBuffer buffer;
};

// A "g", "usemtl" or "mtllib" line and the number of the block's faces before it.
struct Statement {
    std::size_t facesBefore;
    std::string line;
};

// What a block's lines give.
struct ParsedBlock {
    // The block's own lists, or the file's when only one block is parsed at a time, and how many
    // lines of each kind they held before the block's.
    Lists ownLists;
    Lists* lists = &ownLists;
    std::size_t listStart[KINDS] = {0, 0, 0};
    std::size_t lineCount = 0;
    // Per corner, STRIDE[layout] entries; an index that counts back is kept relative to the
    // block's lists until the block's place in the file is known.
    Layout layout = NO_LAYOUT;
    std::vector<uint32_t> cornerEntries;
    std::vector<uint32_t> faceSizes;  // corners per face; a face of fewer than three makes none
    std::vector<uint32_t> faceLines;  // the line of each face in the block, SPELLED only
    std::size_t triangleCorners = 0;  // three per triangle the faces will make
    std::vector<Statement> statements;
    CornerSpellings spellings;      // the block's own corner texts, SPELLED only
    std::uint32_t cornerForms = 0;  // bit f for each corner form the block holds
    // Once its entries are all of the file: the largest entry of each kind that a corner names.
    uint32_t largestEntry[KINDS] = {0, 0, 0};
    std::uint32_t kindsNamed = 0;  // bit k when a corner names a line of kind k
    // The parse stopped: the text is UTF-16, or a face is not of the block's plain form, which
    // makes the block parse again SPELLED.
    bool utf16 = false;
    bool needsSpelling = false;
    bool unread = false;  // the block's lines could not be read from the file
    int readError = 0;    // then the errno of the read that failed
    // The line, in the block, of a NUL byte, or of a line longer than the read's limit, which
    // stops the parse: neither is OBJ text. 0 when there is none.
    std::size_t nulLine = 0;
    std::size_t longLine = 0;

    void clear();
};

// Positions from lowest to largest; empty while lowest > largest.
struct PositionRange {
    uint32_t lowest = UINT32_MAX;
    uint32_t largest = 0;

    bool holds(uint32_t position) const { return position >= lowest && position <= largest; }
};

// When a round of several blocks is merged, each block first finds on its own thread, once its
// lines have joined the file's, its distinct corners in the order in which its triangles first
// use them; only those are then looked up in the file's vertices, in file order, and the block's
// indices are written at its place on its thread again.
struct BlockKeys {
    std::vector<uint32_t> entries;           // the entries of each distinct corner
    std::vector<uint32_t> firstUse;          // the triangle corner that first uses each
    std::vector<uint32_t> vertex;            // the model vertex of each
    std::vector<uint32_t> triangleKeys;      // per triangle corner, its distinct corner
    std::vector<std::size_t> statementUses;  // triangle corners before each statement
    // The distinct corners grouped by the shard of their position, each group in the order of
    // first use: shard s holds shardKeys[shardStart[s]] up to shardKeys[shardStart[s + 1]]
    // (shardStart has one more place, left over from the sort).
    std::vector<uint32_t> shardKeys;
    std::vector<uint32_t> shardStart;
    // Of each distinct corner that no earlier round made: NEW_VERTEX when it is the round's
    // first of its entries, else the place of the first among its shard's shared corners.
    std::vector<uint32_t> origin;
    // The positions that the round's blocks before and after this one name lie in these
    // ranges: only the block's corners within them can be the same as another block's of the
    // round.
    PositionRange namedBefore;
    PositionRange namedAfter;
    // A block's corners usually name positions close together: its distinct corners are then
    // chained per position from the lowest one it names, else found through table.
    bool chained = false;
    uint32_t lowestPosition = 0;
    std::vector<uint32_t> firstKeyAt;
    std::vector<uint32_t> nextKey;
    HashTable table;
    // Room for cutting the block's polygons into triangles.
    std::vector<Vector3> polygon;
    std::vector<uint32_t> polygonTriangles;
    std::vector<uint32_t> cornerOrder;

    // Fills the distinct corners and triangleKeys; positions are the file's, up to the block's
    // end.
    void find(const ParsedBlock& parsed, const float* positions, std::size_t cornerStride);
    // Fills shardKeys and shardStart.
    void group(std::size_t shardCount, std::size_t cornerStride);

  private:
    uint32_t findOrAdd(const uint32_t* corner, std::size_t cornerStride);
};

// Where a block's lines and corners go in the file's lists and the model's arrays.
struct BlockPlace {
    std::size_t listsAt[KINDS] = {0, 0, 0};  // positions, texture coordinates, normals
    std::uint64_t lineBase = 0;              // the lines of the file before the block's
    std::size_t indexOffset = 0;             // where the block's indices start in the model
    std::size_t vertexBase = 0;              // the first vertex that its new corners make
    std::vector<uint32_t> fileSpellings;     // the file's number of each of its corner texts
};

struct Block {
    BlockText source;
    ParsedBlock parsed;
    BlockKeys keys;
    BlockPlace place;
};

// How a block is parsed: into the file's lists (or, when null, the block's own), from the open
// regular file `file` chunkBytes at a time when it is not -1, with every corner SPELLED from the
// start when spelled, lines of at most lineLimit bytes, and normals and texture coordinates as
// the file writes them when valuesAsWritten.
struct ParseSettings {
    Lists* fileLists;
    int file;
    std::size_t chunkBytes;
    bool spelled;
    std::size_t lineLimit;
    bool valuesAsWritten;
};

// Parses the block's text, or reads its lines from the file, into block.parsed. False when the
// file cannot be read.
bool parseBlock(Block& block, ParseSettings settings);

// For the start of a line of `size` bytes read so far without its line feed: how much of it the
// parse needs to tell that it is not OBJ text (up to a NUL byte within the first lineLimit bytes,
// or lineLimit + 1 bytes of a longer line), 0 while it may still be.
std::size_t cutLongLine(const char* line, std::size_t size, std::size_t lineLimit);

// Whether two corners of `cornerStride` entries name the same lines after their positions: a
// loop, where std::equal would call memcmp for a word or two.
inline bool sameTail(const uint32_t* a, const uint32_t* b, std::size_t cornerStride) {
    for (std::size_t i = 1; i < cornerStride; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

inline uint64_t hashEntries(const uint32_t* entries, std::size_t cornerStride) {
    uint64_t hash = entries[0];
    if (cornerStride > 1) {
        hash |= uint64_t{entries[1]} << 32;
    }
    hash = mixHash(hash);
    if (cornerStride == 3) {
        hash = mixHash(hash ^ entries[2]);
    } else if (cornerStride == 4) {
        hash = mixHash(hash ^ (entries[2] | uint64_t{entries[3]} << 32));
    }
    return hash;
}

}  // namespace obj

}  // namespace camview::detail
