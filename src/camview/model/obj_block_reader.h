// The model's OBJ reader: the text is cut into blocks of whole lines that several threads parse
// at once, and the blocks are merged in file order, so that the model is the one that reading
// the lines one after another makes: faces resolved in file order, each positive index naming a
// line of its kind in the whole file and each negative one counting back from the lines above
// its face, one model vertex per distinct corner text and the lines it names, numbered in the
// order of first use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "camview/math/vector.h"
#include "camview/model/hash_table.h"
#include "camview/model/obj_block.h"
#include "camview/model/obj_corners.h"
#include "camview/model/obj_round_pipeline.h"
#include "camview/model/obj_statements.h"

class ObjModel;

namespace camview::detail {

class ObjBlockReader {
  public:
    // threadCount: how many blocks are parsed at once; bytesPerBlock: the text of each block.
    // path names the file in messages.
    ObjBlockReader(ObjModel& target, std::string path, std::size_t threadCount,
                   std::size_t bytesPerBlock);

    // False when the text is UTF-16 text, names a line that is not there or cannot be read,
    // with the reason in failure(); the model is then half filled and must be discarded.
    bool readText(std::string_view text);
    bool readFile(std::FILE* stream);
    const std::string& failure() const { return failureMessage; }
    // The system's reason when the file could not be read, else empty.
    const std::error_code& failureReason() const { return systemReason; }
    // The line of the text at which the read stopped, counted from 1; 0 when it stopped at none.
    std::uint64_t failureLine() const { return failedLine; }

  private:
    using Block = obj::Block;
    using BlockPlace = obj::BlockPlace;
    using Lists = obj::Lists;
    using ParsedBlock = obj::ParsedBlock;
    using Round = obj::Round;

    // Where the reading of the text stands.
    struct Progress {
        std::uint64_t textBytes = 0;  // the size of the text or file, 0 when unknown
        std::uint64_t mergedBytes = 0;
        std::size_t rampedBlockSize = 0;  // the block size of the first rounds, 0 before the first
        int descriptor = -1;              // a regular file whose blocks each read their own lines
        std::uint64_t nextOffset = 0;     // where the next round of such a file starts
        bool failed = false;              // the file could not be read
        int readError = 0;                // then the errno of the read that failed
    };

    // The model vertices made so far, each by the entries of the corner that made it; the last
    // vertex made at each position, and for each vertex the one made before it there.
    struct Vertices {
        std::vector<uint32_t> entries;
        std::vector<uint32_t> firstAt;
        std::vector<uint32_t> next;
        // For forms without a normal, or SPELLED, the triangle that made each vertex; SPELLED,
        // NORMAL_OF_ITS_OWN for a vertex with its own normal, else 1: it takes the face normal
        // of that triangle.
        std::vector<uint32_t> triangle;
        std::vector<std::uint8_t> normals;
        std::size_t count() const { return next.size(); }
    };

    // A round's distinct corners are numbered in shards by position, on a thread each. Per
    // shard: its new corners at positions that a later block of the round names too, each by
    // its block and place there, found by their entries through a table; and per block, its new
    // corners.
    struct NewKey {
        uint32_t block;
        uint32_t key;
    };
    struct RoundNumbering {
        std::vector<std::vector<NewKey>> shardNewKeys;
        std::vector<HashTable> shardTables;
        std::vector<std::size_t> newKeyCounts;  // shard * blocks + block
    };

    // Room for cutting one face into triangles.
    struct FaceScratch {
        std::vector<uint32_t> cornerOrder;  // three corners per triangle of the face
        std::vector<Vector3> polygon;       // the corner positions of a face of four or more
        std::vector<uint32_t> polygonTriangles;
    };

    // From the first block that names a line past its own end, or cannot be read, the faces
    // and statements wait, SPELLED, with their place, until the whole text is read.
    struct WaitingBlock {
        ParsedBlock parsed;
        BlockPlace place;
    };

    // Reading and parsing the text.
    void readSmallTextAlone();
    template <typename NextText, typename HasMore>
    bool readRounds(NextText nextText, HasMore hasMore);
    std::size_t nextBlockSize(std::uint64_t remaining);
    bool nextTextOf(std::string_view& rest, Round& round);
    bool nextFileText(std::FILE* stream, std::string& carried, bool& ended, Round& round);
    bool nextFileRange(Round& round);
    static void cutIntoBlocks(Round& round, std::size_t size, std::size_t maxBlocks);
    void parseRound(Round& round);
    bool parseBlock(Block& block, Lists* fileLists, bool spelled);
    void reportMerged(const Round& round);

    // Merging the blocks in file order.
    bool mergeRound(Round& round);
    bool mergeBlock(Block& block);
    void joinLists(Block& block);
    bool joinRound(Round& round);
    void placeSpellings(Block& block);
    static void resolveCorners(Block& block);
    static bool acceptBlock(const Block& block);
    void takeLayout(ParsedBlock& parsed);
    void spellFile();
    std::size_t projected(std::size_t count, std::size_t added, const Round& round) const;
    void runStatements(Block& block);
    void numberRound(Round& round);
    static void findSharedRanges(Round& round);
    void findNewKeys(Round& round, std::size_t shard);
    void numberNewKeys(Block& block);
    void resolveKeys(Round& round, Block& block);
    void linkNewKeys(const Round& round, std::size_t shard);
    void mergeFaces(const ParsedBlock& parsed);
    void mergeFace(const uint32_t* corners, uint32_t count, std::uint8_t spelledNormals);
    void mergeSpelledFace(const uint32_t* corners, uint32_t count);
    uint32_t findOrAddVertex(const uint32_t* entries);
    uint32_t findVertex(const uint32_t* entries) const;
    void linkVertex(uint32_t vertex, uint32_t position);
    obj::CornerForm formOf(uint32_t spelling) const;

    // Faces that wait for the whole text.
    bool waitFrom(Block& block);
    bool mergeWaiting();
    bool checkCorners(const WaitingBlock& block);
    std::string cornerText(const uint32_t* corner) const;

    // The model's arrays from the merged lines and corners.
    void finish();
    void buildVertexArrays(std::size_t vertexCount);
    void buildSpelledVertexArrays(std::size_t vertexCount);
    void buildFaceNormals();
    void addSpelledFaceNormals();
    void findBoundingBoxAndFiniteNormals();
    template <typename Step>
    void runInParallel(std::size_t count, Step step) const;
    unsigned finishParts() const;
    bool fail(std::string message, std::uint64_t line = 0);
    // Fails for a read of the file that the system refused with the errno value.
    bool failRead(int error);
    bool refuseText(const Block& block, std::uint64_t linesBefore);

    ObjModel& model;
    ObjStatements statements;
    std::string path;
    std::string failureMessage;
    std::error_code systemReason;
    std::uint64_t failedLine = 0;
    std::size_t threads;
    std::size_t blockSize;
    std::size_t lineLimit;        // the longest line the read takes
    std::size_t usedThreads = 1;  // the most blocks of any round: a small file uses one thread
    Progress progress;
    obj::RoundPipeline pipeline;
    // A block met a corner that is not of a plain form: the blocks parsed after it start SPELLED.
    std::atomic<bool> spelledText{false};

    // The file's lines, how it keeps its corners, and its corner texts.
    Lists file;
    obj::Layout layout = obj::NO_LAYOUT;
    std::size_t stride = 0;  // entries per corner of the layout
    obj::CornerSpellings spellings;
    std::uint64_t linesRead = 0;
    Vertices vertices;
    // Triangles whose face normal is not that of their vertices' positions (a corner of many
    // parts leaves its place in the triangle as it was), with the normal they take.
    std::vector<std::pair<uint32_t, Vector3>> faceNormalOverrides;
    RoundNumbering numbering;
    FaceScratch face;
    std::vector<WaitingBlock> waiting;
};

}  // namespace camview::detail
