// The OBJ reader's fast road: the text is cut into blocks of whole lines that several threads
// parse at once, and the blocks are merged in file order, so that the model is the one the
// line-by-line reader makes. It takes the files that exporters write: faces of one corner form,
// each index a plain positive number of a line that stands before the end of the face's block.
// On any other text it stops and says so, and the line-by-line reader reads the file instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/hash_table.h"
#include "camview/model/obj_statements.h"

class ObjModel;

namespace camview::detail {

class ObjBlockReader {
  public:
    // threadCount: how many blocks are parsed at once; bytesPerBlock: the text of each block.
    ObjBlockReader(ObjModel& target, std::size_t threadCount, std::size_t bytesPerBlock);

    // False when the text is not one this reader takes, or is UTF-16 text, or cannot be read;
    // the model is then half filled and must be discarded.
    bool readText(std::string_view text);
    bool readFile(std::FILE* stream);

  private:
    // The corner forms this reader takes: "p", "p/t", "p//n" and "p/t/n".
    enum Form : int { NO_FORM = -1, POSITION, POSITION_TEX_COORD, POSITION_NORMAL, ALL_THREE };
    // Corner entries per form: POSITION, POSITION_TEX_COORD, POSITION_NORMAL, ALL_THREE.
    static constexpr std::size_t STRIDE[] = {1, 2, 2, 3};

    // Positions, unit normals and texture coordinates (v turned to 1 - v) of lines in file order.
    struct Lists {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> texCoords;
    };

    // Room for text read from a file, left uninitialised: a file smaller than the room touches
    // only the pages it fills.
    struct TextBuffer {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;

        // At least `size` bytes, the first `kept` of them as they were.
        void grow(std::size_t size, std::size_t kept);
    };

    // Positions from lowest to largest; empty while lowest > largest.
    struct PositionRange {
        uint32_t lowest = UINT32_MAX;
        uint32_t largest = 0;

        bool holds(uint32_t position) const { return position >= lowest && position <= largest; }
    };

    // What one block of lines holds, parsed without knowledge of the blocks before it.
    struct Block {
        std::string_view text;
        bool startsText = false;  // the block holds the text's first line
        // A block of a regular file read on several threads reads its own lines: those that start
        // in [fileStart, fileEnd), the last one to its end.
        std::uint64_t fileStart = 0;
        std::uint64_t fileEnd = 0;
        TextBuffer buffer;
        // The block's own lists, or the file's when only one block is parsed at a time.
        Lists ownLists;
        Lists* lists = &ownLists;
        std::vector<uint32_t> cornerEntries;  // per corner the 0-based entries its form names
        std::vector<uint32_t> faceEntries;    // those of the face being read field by field
        std::vector<uint32_t> faceSizes;      // corners per face
        std::size_t triangleCorners = 0;      // three per triangle the faces will make
        // A "g", "usemtl" or "mtllib" line and the number of the block's faces before it.
        struct Statement {
            std::size_t facesBefore;
            std::string line;
        };
        std::vector<Statement> statements;
        Form form = NO_FORM;
        uint32_t largestEntry[3] = {0, 0, 0};  // position, texture coordinate, normal
        bool suited = true;

        // When a round of several blocks is merged, each block first finds on its own thread,
        // once its lines have joined the file's, its distinct corners in the order in which its
        // triangles first use them; only those are then looked up in the file's vertices, in
        // file order, and the block's indices are written at its place on its thread again.
        std::vector<uint32_t> keyEntries;   // the entries of each distinct corner
        std::vector<uint32_t> keyFirstUse;  // the triangle corner that first uses each
        std::vector<uint32_t> keyVertex;    // the model vertex of each
        // The distinct corners grouped by the shard of their position, each group in the order of
        // first use: shard s holds shardKeys[shardStart[s]] up to shardKeys[shardStart[s + 1]]
        // (shardStart has one more place, left over from the sort).
        std::vector<uint32_t> shardKeys;
        std::vector<uint32_t> shardStart;
        // Of each distinct corner that no earlier round made: NEW_VERTEX when it is the round's
        // first of its entries, else the place of the first among its shard's shared corners.
        std::vector<uint32_t> keyOrigin;
        // The positions that the round's blocks before and after this one name lie in these
        // ranges: only the block's corners within them can be the same as another block's of the
        // round.
        PositionRange namedBefore;
        PositionRange namedAfter;
        std::size_t vertexBase = 0;          // the first vertex that the block's new corners make
        std::vector<uint32_t> triangleKeys;  // per triangle corner, its distinct corner
        std::vector<std::size_t> statementUses;  // triangle corners before each statement
        std::size_t indexOffset = 0;             // where the block's indices start in the model
        // Where the block's lines start in the file's lists.
        std::size_t positionsAt = 0;
        std::size_t normalsAt = 0;
        std::size_t texCoordsAt = 0;
        // A block's corners usually name positions close together: its distinct corners are
        // then chained per position from the lowest one it names, else found through keyTable.
        bool chained = false;
        uint32_t lowestPosition = 0;
        std::vector<uint32_t> firstKeyAt;
        std::vector<uint32_t> nextKey;
        HashTable keyTable;
        // Room for cutting the block's polygons into triangles.
        std::vector<Vector3> polygon;
        std::vector<uint32_t> polygonTriangles;
        std::vector<uint32_t> cornerOrder;

        // Appends the lines to fileLists, or when it is null to the block's own lists.
        void parse(Lists* fileLists);
        // Reads the block's lines from the open file `source`, chunkBytes at a time, and parses
        // them into the block's own lists; false when the file cannot be read.
        bool readAndParse(int source, std::size_t chunkBytes);
        // Skips a UTF-8 byte-order mark; false for UTF-16 text, which the line-by-line reader
        // refuses.
        bool skipMark();
        // Fills the distinct corners and triangleKeys; positions are the file's, up to the block's
        // end.
        void findKeys(const float* positions, std::size_t cornerStride);
        // Fills shardKeys and shardStart.
        void groupKeys(std::size_t shardCount, std::size_t cornerStride);

      private:
        void clear();
        void parseLines(std::string_view lines);
        void parseChunk(std::string_view lines);
        bool findFirstLine(int source, std::uint64_t& lineStart) const;
        uint32_t findOrAddKey(const uint32_t* entries, std::size_t cornerStride);
        const char* parsePlainLine(const char* line, const char* end);
        const char* parsePlainFace(const char* p, const char* end);
        static const char* readPlainCorner(const char* p, Form cornerForm, uint32_t* entries);
        const char* parseAnyLine(const char* line, const char* end);
        bool parseLine(std::string_view line);
        bool parseFace(std::string_view corners);
        static const char* parseCornerTail(const char* p, const char* end, uint32_t* entries,
                                           Form& cornerForm);
        bool addCorner(const uint32_t* entries, Form cornerForm);
        void addFace(const uint32_t* entries, uint32_t count);
    };

    // The text of one round, about a block for each thread, cut into blocks; while one round is
    // merged, the next ones are parsed.
    struct Round {
        TextBuffer buffer;  // the round's text when it is read from a stream
        std::string_view text;
        std::size_t bytes = 0;  // the round's share of the text, for progress reports
        std::vector<Block> blocks;
        std::size_t blockCount = 0;
    };

    // nextText reads the next round's text into a round, false at the end of the text.
    void readSmallTextAlone();
    template <typename NextText, typename HasMore>
    bool readRounds(NextText nextText, HasMore hasMore);
    template <typename NextText>
    bool mergeOneByOne(NextText nextText);
    template <typename NextText>
    bool mergeWhileParsing(NextText nextText);
    std::size_t nextBlockSize(std::uint64_t remaining);
    bool nextTextOf(std::string_view& rest, Round& round);
    bool nextFileText(std::FILE* stream, std::string& carried, bool& ended, Round& round);
    bool nextFileRange(Round& round);
    static void cutIntoBlocks(Round& round, std::size_t size, std::size_t maxBlocks);
    void parseRound(Round& round);
    void parseBlock(Block& block, Lists* fileLists) const;
    bool mergeRound(Round& round);
    void reportMerged(const Round& round);
    bool mergeBlock(const Block& block);
    bool joinBlock(const Block& block);
    bool joinRound(Round& round);
    std::size_t projected(std::size_t count, std::size_t added, const Round& round) const;
    bool acceptBlock(const Block& block, std::size_t positionCount, std::size_t texCoordCount,
                     std::size_t normalCount);
    void runStatements(Block& block);
    void numberRound(Round& round);
    static void findSharedRanges(Round& round);
    void findNewKeys(Round& round, std::size_t shard);
    void numberNewKeys(Block& block);
    void resolveKeys(Round& round, Block& block);
    void linkNewKeys(const Round& round, std::size_t shard);
    void mergeFace(const uint32_t* corners, uint32_t count);
    uint32_t findOrAddVertex(const uint32_t* entries);
    uint32_t findVertex(const uint32_t* entries) const;
    void linkVertex(uint32_t vertex, uint32_t position);
    void finish();
    void buildVertexArrays();
    void buildFaceNormals();
    template <typename Step>
    void runInParallel(std::size_t count, Step step) const;

    ObjModel& model;
    ObjStatements statements;
    std::size_t threads;
    std::size_t blockSize;
    std::size_t rampedBlockSize = 0;  // the block size of the first rounds, 0 before the first
    int descriptor = -1;              // a regular file whose blocks each read their own lines
    std::uint64_t nextOffset = 0;     // where the next round of such a file starts
    bool failed = false;              // the file could not be read
    std::uint64_t textBytes = 0;      // the size of the text or file, 0 when unknown
    std::uint64_t mergedBytes = 0;
    std::size_t usedThreads = 1;  // the most blocks of any round: a small file uses one thread
    // Rooms for the round being merged and those parsed ahead of it.
    static constexpr std::size_t ROUND_SLOTS = 3;
    Round rounds[ROUND_SLOTS];
    Lists file;
    Form form = NO_FORM;
    std::size_t stride = 0;  // entries per corner of the form
    // The model vertices made so far, each by the entries of the corner that made it, and,
    // for forms without a normal, the triangle that made it.
    std::vector<uint32_t> vertexEntries;
    std::vector<uint32_t> vertexTriangle;
    // The last vertex made at each position, and for each vertex the one made before it there.
    std::vector<uint32_t> firstVertexAt;
    std::vector<uint32_t> nextVertex;
    // A round's distinct corners are numbered in shards by position, on a thread each. Per shard:
    // its new corners at positions that a later block of the round names too, each by its block
    // and place there, found by their entries through a table; and per block, its new corners.
    struct NewKey {
        uint32_t block;
        uint32_t key;
    };
    std::vector<std::vector<NewKey>> shardNewKeys;
    std::vector<HashTable> shardTables;
    std::vector<std::size_t> newKeyCounts;  // shard * blocks + block
    std::vector<uint32_t> cornerOrder;      // three corners per triangle of the face being merged
    std::vector<Vector3> polygon;  // the corner positions of a face of four or more corners
    std::vector<uint32_t> polygonTriangles;
};

}  // namespace camview::detail
