// Parses blocks of OBJ lines on several threads and merges them in file order.
#include "camview/model/obj_block_reader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "camview/model/hash_table.h"
#include "camview/model/number_parser.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// Corner entries per form: POSITION, POSITION_TEX_COORD, POSITION_NORMAL, ALL_THREE.
constexpr std::size_t STRIDE[] = {1, 2, 2, 3};

template <typename Value>
void release(std::vector<Value>& values) {
    std::vector<Value>().swap(values);
}

// Room for `size` values, grown by half at least so that appends stay linear, with the new room
// advised to huge pages before its pages are first touched: the large arrays of a read would
// otherwise take a page fault every 4 KB.
template <typename Value>
void reserveAdvised(std::vector<Value>& values, std::size_t size) {
    if (size <= values.capacity()) {
        return;
    }
    values.reserve(std::max(size, values.capacity() + values.capacity() / 2));
    adviseHugePages(values.data(), values.capacity() * sizeof(Value));
}

// Touches the pages that values up to `size` will fill first on `threads` threads, a huge page
// per part: the system zeroes a fresh page when it is first touched, which for a large list that
// one thread fills would run on that thread alone. Room must be reserved; where the system cannot
// fill pages ahead, they are touched as the values are written.
template <typename Value>
void touchAhead(std::vector<Value>& values, std::size_t size, unsigned threads) {
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t PAGE = 4096;
    constexpr uintptr_t HUGE_PAGE = uintptr_t{1} << 21;
    if (size <= values.size() || threads < 2) {
        return;
    }
    const uintptr_t first =
        reinterpret_cast<uintptr_t>(values.data() + values.size()) & ~(PAGE - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(values.data() + size);
    const uintptr_t base = first & ~(HUGE_PAGE - 1);
    const auto parts = static_cast<unsigned>((end - base + HUGE_PAGE - 1) / HUGE_PAGE);
    if (parts < 2) {
        return;
    }
    runParts(parts, threads, [&](unsigned part) {
        const uintptr_t from = std::max(first, base + part * HUGE_PAGE);
        const uintptr_t to = std::min(end, base + (part + 1) * HUGE_PAGE);
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
#else
    (void)values;
    (void)size;
    (void)threads;
#endif
}

// A plain index stored as its 0-based entry; null when the text at p is not one.
const char* readPlainEntry(const char* p, const char* end, uint32_t& entry) {
    uint32_t index = 0;
    p = readPlainIndex(p, end, index);
    entry = index - 1;
    return p;
}

// The same where at least SHORT_READ_BYTES bytes follow p.
const char* readShortEntry(const char* p, uint32_t& entry) {
    uint32_t index = 0;
    p = readShortIndex(p, index);
    entry = index - 1;
    return p;
}

// The numbers of a "v", "vn" or "vt" line from p, `count` plain decimals separated by single
// spaces; fields after them are ignored, as the line's general reading ignores them. Returns
// the position after the line's line feed; null when the line is spelled otherwise.
const char* readLineFloats(const char* p, const char* end, float* values, int count) {
    for (int i = 0;; ++i) {
        p = readShortDecimal(p, values[i]);
        if (p == nullptr) {
            return nullptr;
        }
        if (i + 1 == count) {
            break;
        }
        if (*p != ' ') {
            return nullptr;
        }
        ++p;
    }
    if (*p == '\n') {
        return p + 1;
    }
    if (*p == '\r') {
        return p[1] == '\n' ? p + 2 : nullptr;
    }
    if (*p != ' ') {
        return nullptr;
    }
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return found == nullptr ? nullptr : static_cast<const char*>(found) + 1;
}

// Whether two corners of `cornerStride` entries name the same lines after their positions: a
// loop, where std::equal would call memcmp for a word or two.
bool sameTail(const uint32_t* a, const uint32_t* b, std::size_t cornerStride) {
    for (std::size_t i = 1; i < cornerStride; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// The triangle corners of a face, as indices into its corners: the three of a triangle, a
// polygon cut in the plane of its corner positions.
const uint32_t* orderCorners(const float* positions, const uint32_t* corners, uint32_t count,
                             std::size_t cornerStride, std::vector<Vector3>& polygon,
                             std::vector<uint32_t>& triangles, std::vector<uint32_t>& order,
                             std::size_t& orderSize) {
    static const uint32_t TRIANGLE[] = {0, 1, 2};
    orderSize = 3;
    if (count == 3) {
        return TRIANGLE;
    }
    polygon.clear();
    for (uint32_t c = 0; c < count; ++c) {
        const float* position = positions + 3 * std::size_t{corners[c * cornerStride]};
        polygon.emplace_back(position[0], position[1], position[2]);
    }
    obj::orderFaceCorners(polygon.data(), count, triangles, order);
    orderSize = order.size();
    return order.data();
}

// The shard whose thread numbers the corners at a position. Sixteen positions in a row share a
// shard, so that the threads write the chain heads of different cache lines.
// The run's number is spread by a multiplication with the golden ratio's fraction, whose upper
// bits then pick the shard.
std::size_t shardOf(uint32_t position, std::size_t shardCount) {
    const uint64_t spread = uint64_t{position >> 4} * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(((spread >> 32) * shardCount) >> 32);
}

// The origin of a distinct corner that no earlier round made and that is the round's first of
// its entries.
constexpr uint32_t NEW_VERTEX = NONE - 1;

uint64_t hashEntries(const uint32_t* entries, std::size_t cornerStride) {
    uint64_t hash = entries[0];
    if (cornerStride > 1) {
        hash |= uint64_t{entries[1]} << 32;
    }
    hash = mixHash(hash);
    if (cornerStride > 2) {
        hash = mixHash(hash ^ entries[2]);
    }
    return hash;
}

// A file that can be read at any offset by several threads at once: not a pipe or a terminal.
bool isRegularFile(std::FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

// Reads up to `count` bytes at `offset` into `data`, fewer only at the end of the file; false on
// a read error.
bool readAt(int descriptor, std::uint64_t offset, char* data, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t n =
            pread(descriptor, data + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes a block of a file reads at once: few enough to stay in the cache until they are
// parsed.
constexpr std::size_t READ_CHUNK = std::size_t{256} << 10;

}  // namespace

ObjBlockReader::ObjBlockReader(ObjModel& target, std::size_t threadCount, std::size_t bytesPerBlock)
    : model(target), statements(target), threads(threadCount), blockSize(bytesPerBlock) {
    for (Round& round : rounds) {
        round.blocks.resize(threads);
    }
}

bool ObjBlockReader::readText(std::string_view text) {
    textBytes = text.size();
    return readRounds([&](Round& round) { return nextTextOf(text, round); },
                      [&] { return !text.empty(); });
}

// A regular file read on several threads is read by the blocks themselves, each on its own
// thread, so that neither the reading nor the first touch of the room it fills waits on one
// thread.
bool ObjBlockReader::readFile(std::FILE* stream) {
    textBytes = obj::fileSize(stream);
    if (threads > 1 && textBytes > 0 && isRegularFile(stream)) {
        descriptor = fileno(stream);
        return readRounds([&](Round& round) { return nextFileRange(round); },
                          [&] { return nextOffset < textBytes; });
    }
    std::string carried;
    bool ended = false;
    return readRounds([&](Round& round) { return nextFileText(stream, carried, ended, round); },
                      [&] { return !ended; });
}

// With several threads the rounds after the first are read and parsed on a thread of their own
// while the ones before are merged; with one, the next round is read only after this one is
// merged, into the same room. hasMore tells whether any text is left, so that a small file
// starts no thread.
template <typename NextText, typename HasMore>
bool ObjBlockReader::readRounds(NextText nextText, HasMore hasMore) {
    Round& first = rounds[0];
    if (nextText(first)) {
        first.blocks[0].startsText = true;
        parseRound(first);
        const bool merged =
            threads > 1 && hasMore() ? mergeWhileParsing(nextText) : mergeOneByOne(nextText);
        if (!merged) {
            return false;
        }
    }
    if (failed) {
        return false;
    }
    finish();
    model.reportProgress("reading", "bytes", textBytes, textBytes);
    return true;
}

// The parsed first round is merged, then each next one read, parsed and merged in its room.
template <typename NextText>
bool ObjBlockReader::mergeOneByOne(NextText nextText) {
    Round& round = rounds[0];
    for (;;) {
        if (!mergeRound(round)) {
            return false;
        }
        reportMerged(round);
        if (!nextText(round)) {
            return true;
        }
        parseRound(round);
    }
}

// The parsed first round is merged on the calling thread while a thread of its own reads and
// parses the next ones, up to ROUND_SLOTS - 1 ahead: neither waits for the other's round of
// the moment unless it is that far ahead. False when a merge fails, or when the system gives
// no thread, which leaves the file to the line-by-line reader.
template <typename NextText>
bool ObjBlockReader::mergeWhileParsing(NextText nextText) {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t parsedCount = 1;
    std::size_t mergedCount = 0;
    bool parseEnded = false;
    bool mergeStopped = false;
    const auto parseAhead = [&] {
        for (std::size_t r = 1;; ++r) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return mergeStopped || r - mergedCount < ROUND_SLOTS; });
                if (mergeStopped) {
                    return;
                }
            }
            Round& round = rounds[r % ROUND_SLOTS];
            const bool more = nextText(round);
            if (more) {
                parseRound(round);
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                parsedCount += more ? 1 : 0;
                parseEnded = !more;
            }
            changed.notify_all();
            if (!more) {
                return;
            }
        }
    };
    std::thread parser;
    try {
        parser = std::thread(parseAhead);
    } catch (const std::system_error&) {
        return false;
    }
    bool merged = true;
    for (std::size_t r = 0; merged; ++r) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return parsedCount > r || parseEnded; });
            if (parsedCount <= r) {
                break;
            }
        }
        Round& round = rounds[r % ROUND_SLOTS];
        merged = mergeRound(round);
        if (merged) {
            reportMerged(round);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            mergedCount = r + 1;
            mergeStopped = !merged;
        }
        changed.notify_all();
    }
    parser.join();
    return merged;
}

// Runs on the calling thread, between merges, as the model's progress callback expects.
void ObjBlockReader::reportMerged(const Round& round) {
    mergedBytes = std::min(mergedBytes + round.bytes, textBytes);
    model.reportProgress("reading", "bytes", mergedBytes, textBytes);
}

// The first round holds half a block's bytes in all, whatever the thread count, and its blocks
// double each round up to blockSize, so that the first round, which nothing overlaps, is short;
// near the end each round takes at most half the text left, so that the last merge, which
// nothing overlaps either, is short too. One thread reads whole blocks: it overlaps nothing.
std::size_t ObjBlockReader::nextBlockSize(std::uint64_t remaining) {
    if (threads == 1) {
        return blockSize;
    }
    const std::size_t smallest = std::max<std::size_t>(1, blockSize / (2 * threads));
    rampedBlockSize = rampedBlockSize == 0              ? smallest
                      : rampedBlockSize > blockSize / 2 ? blockSize
                                                        : 2 * rampedBlockSize;
    const std::uint64_t halfLeft = remaining / (2 * threads);
    return std::max<std::size_t>(
        smallest,
        static_cast<std::size_t>(std::min<std::uint64_t>({blockSize, rampedBlockSize, halfLeft})));
}

// The next piece of a text in memory: about a block for each thread, up to a line end.
bool ObjBlockReader::nextTextOf(std::string_view& rest, Round& round) {
    if (rest.empty()) {
        return false;
    }
    const std::size_t size = nextBlockSize(rest.size());
    std::size_t end = std::min(rest.size(), threads * size);
    if (end < rest.size()) {
        const std::size_t lineEnd = rest.find('\n', end - 1);
        end = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
    }
    round.text = rest.substr(0, end);
    round.bytes = end;
    rest.remove_prefix(end);
    cutIntoBlocks(round, size, threads);
    return true;
}

// The next piece of a file: the line the last piece cut, then about a block for each thread up
// to the last line feed read; the buffer grows to hold a longer line.
bool ObjBlockReader::nextFileText(std::FILE* stream, std::string& carried, bool& ended,
                                  Round& round) {
    if (ended) {
        return false;
    }
    // The room stays the same from round to round unless a line is longer than it.
    TextBuffer& buffer = round.buffer;
    buffer.grow(std::max(threads * blockSize, 2 * carried.size()), 0);
    std::memcpy(buffer.bytes.get(), carried.data(), carried.size());
    const std::size_t carriedSize = carried.size();
    std::size_t filled = carriedSize;
    for (;;) {
        if (filled == buffer.capacity) {
            buffer.grow(2 * buffer.capacity, filled);
        }
        char* data = buffer.bytes.get();
        const std::size_t got = std::fread(data + filled, 1, buffer.capacity - filled, stream);
        if (std::ferror(stream)) {
            failed = true;
            ended = true;
            return false;
        }
        const std::size_t searched = filled;
        filled += got;
        if (got == 0) {
            ended = true;
            round.text = std::string_view(data, filled);
            round.bytes = filled - carriedSize;
            cutIntoBlocks(round, blockSize, threads);
            return filled > 0;
        }
        const void* found = memrchr(data + searched, '\n', filled - searched);
        if (found != nullptr) {
            const std::size_t end =
                static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
            round.text = std::string_view(data, end);
            round.bytes = filled - carriedSize;
            carried.assign(data + end, filled - end);
            cutIntoBlocks(round, blockSize, threads);
            return true;
        }
    }
}

// The next round of a regular file: a block of lines for each thread, found by byte offsets;
// each block reads its own lines when it is parsed.
bool ObjBlockReader::nextFileRange(Round& round) {
    if (nextOffset >= textBytes) {
        return false;
    }
    const std::size_t size = nextBlockSize(textBytes - nextOffset);
    const std::uint64_t start = nextOffset;
    round.blockCount = 0;
    while (round.blockCount < threads && nextOffset < textBytes) {
        Block& block = round.blocks[round.blockCount++];
        block.startsText = false;
        block.fileStart = nextOffset;
        nextOffset = std::min<std::uint64_t>(textBytes, nextOffset + size);
        block.fileEnd = nextOffset;
    }
    round.bytes = static_cast<std::size_t>(nextOffset - start);
    return true;
}

// A line starts at the file's first byte and after each line feed; the bytes from the one before
// fileStart on are read in small pieces, lines being short, until a line feed tells where the
// first line starts: lineStart is fileEnd when no line starts in the range. False when the file
// cannot be read.
bool ObjBlockReader::Block::findFirstLine(int source, std::uint64_t& lineStart) const {
    lineStart = fileStart;
    if (fileStart == 0) {
        return true;
    }
    char bytes[4096];
    for (std::uint64_t offset = fileStart - 1; offset < fileEnd - 1; offset += sizeof bytes) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof bytes, fileEnd - 1 - offset));
        std::size_t got = 0;
        if (!readAt(source, offset, bytes, wanted, got)) {
            return false;
        }
        const void* found = std::memchr(bytes, '\n', got);
        if (found != nullptr) {
            lineStart =
                offset + static_cast<std::uint64_t>(static_cast<const char*>(found) - bytes) + 1;
            return true;
        }
        if (got < wanted) {
            break;
        }
    }
    lineStart = fileEnd;
    return true;
}

// The lines that start in [fileStart, fileEnd), the last one running on to its line feed or the
// end of the file, are read a chunk at a time into the block's room, and each chunk's whole
// lines parsed while they are in the cache; a line that a chunk cuts is carried to the start of
// the room, which grows for a line longer than it.
bool ObjBlockReader::Block::readAndParse(int source, std::size_t chunkBytes) {
    clear();
    lists = &ownLists;
    std::uint64_t offset = 0;  // of the room's first byte
    if (!findFirstLine(source, offset)) {
        return false;
    }
    buffer.grow(chunkBytes, 0);
    const std::uint64_t lastByte = fileEnd - 1;
    std::size_t kept = 0;
    while (offset <= lastByte && suited) {
        std::size_t got = 0;
        if (!readAt(source, offset + kept, buffer.bytes.get() + kept, buffer.capacity - kept,
                    got)) {
            return false;
        }
        const std::size_t filled = kept + got;
        char* data = buffer.bytes.get();
        const auto searchFrom =
            static_cast<std::size_t>(std::min<std::uint64_t>(filled, lastByte - offset));
        const void* lastFeed = std::memchr(data + searchFrom, '\n', filled - searchFrom);
        if (lastFeed != nullptr || filled < buffer.capacity) {
            const std::size_t end =
                lastFeed != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(lastFeed) - data) + 1
                    : filled;
            parseChunk(std::string_view(data, end));
            return true;
        }
        const void* feed = memrchr(data, '\n', filled);
        const std::size_t cut =
            feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1
                            : 0;
        parseChunk(std::string_view(data, cut));
        kept = filled - cut;
        std::memmove(data, data + cut, kept);
        offset += cut;
        if (kept == buffer.capacity) {
            buffer.grow(2 * buffer.capacity, kept);
        }
    }
    return true;
}

// Parses whole lines of the block's text; the text's first ones have their mark skipped first.
void ObjBlockReader::Block::parseChunk(std::string_view lines) {
    if (lines.empty()) {
        return;
    }
    text = lines;
    if (startsText) {
        startsText = false;
        if (!skipMark()) {
            suited = false;
            return;
        }
    }
    parseLines(text);
}

// Text read from a file is touched first by the thread that reads it, on huge pages where the
// system gives them.
void ObjBlockReader::TextBuffer::grow(std::size_t size, std::size_t kept) {
    if (size <= capacity) {
        return;
    }
    std::unique_ptr<char[]> larger(new char[size]);
    adviseHugePages(larger.get(), size);
    if (kept > 0) {
        std::memcpy(larger.get(), bytes.get(), kept);
    }
    bytes = std::move(larger);
    capacity = size;
}

bool ObjBlockReader::Block::skipMark() {
    const obj::TextStart start = obj::classifyTextStart(text);
    if (start == obj::TextStart::UTF8_MARK) {
        text.remove_prefix(obj::UTF8_MARK_SIZE);
    }
    return start != obj::TextStart::UTF16;
}

// Blocks of about `size` bytes, each ending after a line feed (the last one at the round's end),
// at most maxBlocks.
void ObjBlockReader::cutIntoBlocks(Round& round, std::size_t size, std::size_t maxBlocks) {
    std::string_view rest = round.text;
    round.blockCount = 0;
    while (!rest.empty()) {
        std::size_t end = rest.size();
        if (round.blockCount + 1 < maxBlocks && rest.size() > size) {
            const std::size_t lineEnd = rest.find('\n', size - 1);
            end = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        }
        Block& block = round.blocks[round.blockCount++];
        block.text = rest.substr(0, end);
        block.startsText = false;
        rest.remove_prefix(end);
    }
}

// A round of one block is parsed on the calling thread; on one thread, straight into the file's
// lists.
void ObjBlockReader::parseRound(Round& round) {
    if (round.blockCount == 1) {
        parseBlock(round.blocks[0], threads == 1 ? &file : nullptr);
        return;
    }
    runOnThreads(static_cast<unsigned>(round.blockCount),
                 [&](unsigned block) { parseBlock(round.blocks[block], nullptr); });
}

// A block that cannot be read, or that starts UTF-16 text, parses nothing and is not suited.
void ObjBlockReader::parseBlock(Block& block, Lists* fileLists) const {
    if (descriptor >= 0) {
        block.suited =
            block.readAndParse(descriptor, std::min(blockSize, READ_CHUNK)) && block.suited;
        return;
    }
    const bool taken = !block.startsText || block.skipMark();
    if (!taken) {
        block.text = {};
    }
    block.parse(fileLists);
    block.suited = block.suited && taken;
}

// A round of several blocks is merged mostly on its threads: the blocks' lines join the file's
// in order, each block finds its distinct corners on its own thread, they are numbered in file
// order on this one, and each block's indices are written on its thread again.
bool ObjBlockReader::mergeRound(Round& round) {
    usedThreads = std::max(usedThreads, round.blockCount);
    if (round.blockCount == 1) {
        return mergeBlock(round.blocks[0]);
    }
    if (!joinRound(round)) {
        return false;
    }
    // A round of lines without faces, as the first half of a file often is, has no corners to
    // number and starts no thread for them.
    const bool hasFaces = std::any_of(
        round.blocks.begin(), round.blocks.begin() + static_cast<std::ptrdiff_t>(round.blockCount),
        [](const Block& block) { return !block.faceSizes.empty(); });
    const unsigned blockCount = static_cast<unsigned>(round.blockCount);
    const float* positions = file.positions.data();
    runParts(blockCount, hasFaces ? blockCount : 1, [&](unsigned b) {
        round.blocks[b].findKeys(positions, stride);
        round.blocks[b].groupKeys(blockCount, stride);
    });
    std::size_t roundCorners = 0;
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        roundCorners += round.blocks[b].triangleKeys.size();
    }
    reserveAdvised(model.indices, projected(model.indices.size(), roundCorners, round));
    touchAhead(model.indices, model.indices.size() + roundCorners, blockCount);
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        runStatements(round.blocks[b]);
    }
    if (hasFaces) {
        numberRound(round);
    }
    return true;
}

void ObjBlockReader::Block::findKeys(const float* positions, std::size_t cornerStride) {
    keyEntries.clear();
    keyFirstUse.clear();
    triangleKeys.clear();
    statementUses.clear();
    keyTable.clear();
    triangleKeys.reserve(triangleCorners);
    const std::size_t cornerCount = cornerStride == 0 ? 0 : cornerEntries.size() / cornerStride;
    lowestPosition = largestEntry[0];
    for (std::size_t c = 0; c < cornerCount; ++c) {
        lowestPosition = std::min(lowestPosition, cornerEntries[c * cornerStride]);
    }
    const std::size_t span = std::size_t{largestEntry[0]} - lowestPosition + 1;
    chained = span <= 4 * cornerCount;
    if (chained) {
        firstKeyAt.assign(span, NONE);
        nextKey.clear();
    }
    const uint32_t* corners = cornerEntries.data();
    std::size_t statement = 0;
    for (std::size_t face = 0; face < faceSizes.size(); ++face) {
        for (; statement < statements.size() && statements[statement].facesBefore == face;
             ++statement) {
            statementUses.push_back(triangleKeys.size());
        }
        const uint32_t count = faceSizes[face];
        std::size_t orderSize = 0;
        const uint32_t* order = orderCorners(positions, corners, count, cornerStride, polygon,
                                             polygonTriangles, cornerOrder, orderSize);
        for (std::size_t i = 0; i < orderSize; ++i) {
            triangleKeys.push_back(findOrAddKey(corners + order[i] * cornerStride, cornerStride));
        }
        corners += count * cornerStride;
    }
    statementUses.resize(statements.size(), triangleKeys.size());
}

// The block's number of a corner, the next one when the block has not used it yet.
uint32_t ObjBlockReader::Block::findOrAddKey(const uint32_t* entries, std::size_t cornerStride) {
    const uint32_t next = static_cast<uint32_t>(keyFirstUse.size());
    if (chained) {
        uint32_t* link = &firstKeyAt[entries[0] - lowestPosition];
        while (*link != NONE) {
            const uint32_t* known = keyEntries.data() + std::size_t{*link} * cornerStride;
            if (sameTail(known, entries, cornerStride)) {
                return *link;
            }
            link = &nextKey[*link];
        }
        *link = next;
        nextKey.push_back(NONE);
    } else {
        const auto found =
            keyTable.findOrInsert(hashEntries(entries, cornerStride), next, [&](uint32_t key) {
                const uint32_t* known = keyEntries.data() + std::size_t{key} * cornerStride;
                return known[0] == entries[0] && sameTail(known, entries, cornerStride);
            });
        if (!found.second) {
            return found.first;
        }
    }
    keyEntries.insert(keyEntries.end(), entries, entries + cornerStride);
    keyFirstUse.push_back(static_cast<uint32_t>(triangleKeys.size()));
    return next;
}

// A counting sort: each shard's count is put two places on, so that the sums before a shard
// give its start one place on, and each corner placed moves that start to the next shard's.
void ObjBlockReader::Block::groupKeys(std::size_t shardCount, std::size_t cornerStride) {
    const std::size_t keyCount = keyFirstUse.size();
    shardStart.assign(shardCount + 2, 0);
    for (std::size_t k = 0; k < keyCount; ++k) {
        ++shardStart[shardOf(keyEntries[k * cornerStride], shardCount) + 2];
    }
    for (std::size_t s = 2; s < shardCount + 2; ++s) {
        shardStart[s] += shardStart[s - 1];
    }
    shardKeys.resize(keyCount);
    for (std::size_t k = 0; k < keyCount; ++k) {
        const std::size_t shard = shardOf(keyEntries[k * cornerStride], shardCount);
        shardKeys[shardStart[shard + 1]++] = static_cast<uint32_t>(k);
    }
    keyVertex.resize(keyCount);
    keyOrigin.resize(keyCount);
}

// The block's statements run where they stand between its faces, the indices before them
// counted but not yet written.
void ObjBlockReader::runStatements(Block& block) {
    std::vector<unsigned int>& indices = model.indices;
    const std::size_t base = indices.size();
    block.indexOffset = base;
    // A face opens the default group when none is open; between statements nothing opens or
    // closes one, so the first face after each statement is the one to ask.
    std::size_t facesDone = 0;
    std::size_t usesDone = 0;
    const std::size_t statementCount = block.statements.size();
    for (std::size_t s = 0; s <= statementCount; ++s) {
        const bool last = s == statementCount;
        const std::size_t faces = last ? block.faceSizes.size() : block.statements[s].facesBefore;
        if (faces > facesDone) {
            indices.resize(base + usesDone);
            statements.openGroupForFace();
            facesDone = faces;
        }
        usesDone = last ? block.triangleKeys.size() : block.statementUses[s];
        indices.resize(base + usesDone);
        if (!last) {
            obj::SpaceFields fields(block.statements[s].line);
            statements.run(fields.next(), fields);
        }
    }
}

// The round's distinct corners take the model's vertices, new ones numbered in file order of
// their first use, as one thread numbering the blocks one after another would. Each shard's
// thread finds which of its corners earlier rounds made and which are new; a count per block
// then places each block's new vertices; each block numbers its new corners, takes the vertices
// of those that an earlier block of the round made and writes its indices; each shard's thread
// chains its new vertices at their positions.
void ObjBlockReader::numberRound(Round& round) {
    const std::size_t blockCount = round.blockCount;
    const unsigned threadCount = static_cast<unsigned>(blockCount);
    shardNewKeys.resize(blockCount);
    shardTables.resize(blockCount);
    newKeyCounts.resize(blockCount * blockCount);
    findSharedRanges(round);
    runOnThreads(threadCount, [&](unsigned shard) { findNewKeys(round, shard); });
    const std::size_t vertexCount = nextVertex.size();
    std::size_t newCount = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        round.blocks[b].vertexBase = vertexCount + newCount;
        for (std::size_t shard = 0; shard < blockCount; ++shard) {
            newCount += newKeyCounts[shard * blockCount + b];
        }
    }
    reserveAdvised(nextVertex, projected(vertexCount, newCount, round));
    reserveAdvised(vertexEntries, projected(vertexCount * stride, newCount * stride, round));
    touchAhead(nextVertex, vertexCount + newCount, threadCount);
    touchAhead(vertexEntries, (vertexCount + newCount) * stride, threadCount);
    nextVertex.resize(vertexCount + newCount, NONE);
    vertexEntries.resize((vertexCount + newCount) * stride);
    if (form == POSITION || form == POSITION_TEX_COORD) {
        reserveAdvised(vertexTriangle, projected(vertexCount, newCount, round));
        touchAhead(vertexTriangle, vertexCount + newCount, threadCount);
        vertexTriangle.resize(vertexCount + newCount);
    }
    runOnThreads(threadCount, [&](unsigned b) { numberNewKeys(round.blocks[b]); });
    runOnThreads(threadCount, [&](unsigned part) {
        resolveKeys(round, round.blocks[part]);
        linkNewKeys(round, part);
    });
}

// The ranges of positions that the blocks before and after each block name; a block without
// corners names none.
void ObjBlockReader::findSharedRanges(Round& round) {
    uint32_t lowest = NONE;
    uint32_t largest = 0;
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        Block& block = round.blocks[b];
        block.lowestBefore = lowest;
        block.largestBefore = largest;
        if (!block.keyFirstUse.empty()) {
            lowest = std::min(lowest, block.lowestPosition);
            largest = std::max(largest, block.largestEntry[0]);
        }
    }
    lowest = NONE;
    largest = 0;
    for (std::size_t b = round.blockCount; b-- > 0;) {
        Block& block = round.blocks[b];
        block.lowestAfter = lowest;
        block.largestAfter = largest;
        if (!block.keyFirstUse.empty()) {
            lowest = std::min(lowest, block.lowestPosition);
            largest = std::max(largest, block.largestEntry[0]);
        }
    }
}

// Each corner of the shard that no earlier round made is new, or else the same as a new one of
// an earlier block of this round: keyOrigin says which. Only corners at positions that other
// blocks of the round name too are looked up or entered in the shard's table.
void ObjBlockReader::findNewKeys(Round& round, std::size_t shard) {
    std::vector<NewKey>& shared = shardNewKeys[shard];
    HashTable& table = shardTables[shard];
    shared.clear();
    table.clear();
    const std::size_t blockCount = round.blockCount;
    for (std::size_t b = 0; b < blockCount; ++b) {
        Block& block = round.blocks[b];
        std::size_t newCount = 0;
        for (uint32_t i = block.shardStart[shard]; i < block.shardStart[shard + 1]; ++i) {
            const uint32_t key = block.shardKeys[i];
            const uint32_t* entries = block.keyEntries.data() + std::size_t{key} * stride;
            block.keyVertex[key] = findVertex(entries);
            block.keyOrigin[key] = NONE;
            if (block.keyVertex[key] != NONE) {
                continue;
            }
            const uint32_t position = entries[0];
            const uint64_t hash = hashEntries(entries, stride);
            if (position >= block.lowestBefore && position <= block.largestBefore) {
                const uint32_t known = table.find(hash, [&](uint32_t n) {
                    const NewKey& first = shared[n];
                    const uint32_t* firstEntries = round.blocks[first.block].keyEntries.data() +
                                                   std::size_t{first.key} * stride;
                    return firstEntries[0] == entries[0] && sameTail(firstEntries, entries, stride);
                });
                if (known != HashTable::NONE) {
                    block.keyOrigin[key] = known;
                    continue;
                }
            }
            block.keyOrigin[key] = NEW_VERTEX;
            ++newCount;
            if (position >= block.lowestAfter && position <= block.largestAfter) {
                table.insert(hash, static_cast<uint32_t>(shared.size()));
                shared.push_back({static_cast<uint32_t>(b), key});
            }
        }
        newKeyCounts[shard * blockCount + b] = newCount;
    }
}

// The block's new corners take their vertices in the order of their first use.
void ObjBlockReader::numberNewKeys(Block& block) {
    const bool recordTriangle = form == POSITION || form == POSITION_TEX_COORD;
    auto vertex = static_cast<uint32_t>(block.vertexBase);
    for (std::size_t k = 0; k < block.keyVertex.size(); ++k) {
        if (block.keyOrigin[k] != NEW_VERTEX) {
            continue;
        }
        block.keyVertex[k] = vertex;
        std::copy_n(block.keyEntries.data() + k * stride, stride,
                    vertexEntries.data() + std::size_t{vertex} * stride);
        if (recordTriangle) {
            vertexTriangle[vertex] =
                static_cast<uint32_t>((block.indexOffset + block.keyFirstUse[k]) / 3);
        }
        ++vertex;
    }
}

// The block's corners that an earlier block made new take that block's vertex; then the block's
// indices are written at its place.
void ObjBlockReader::resolveKeys(Round& round, Block& block) {
    const std::size_t blockCount = round.blockCount;
    for (std::size_t k = 0; k < block.keyVertex.size(); ++k) {
        if (block.keyVertex[k] != NONE) {
            continue;
        }
        const uint32_t* entries = block.keyEntries.data() + k * stride;
        const NewKey& first = shardNewKeys[shardOf(entries[0], blockCount)][block.keyOrigin[k]];
        block.keyVertex[k] = round.blocks[first.block].keyVertex[first.key];
    }
    unsigned int* out = model.indices.data() + block.indexOffset;
    const uint32_t* keyVertex = block.keyVertex.data();
    for (const uint32_t key : block.triangleKeys) {
        *out++ = keyVertex[key];
    }
}

void ObjBlockReader::linkNewKeys(const Round& round, std::size_t shard) {
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        const Block& block = round.blocks[b];
        for (uint32_t i = block.shardStart[shard]; i < block.shardStart[shard + 1]; ++i) {
            const uint32_t key = block.shardKeys[i];
            if (block.keyOrigin[key] == NEW_VERTEX) {
                linkVertex(block.keyVertex[key], block.keyEntries[std::size_t{key} * stride]);
            }
        }
    }
}

// Splits [0, count) into four ranges per thread used and runs step(first, last) on each, on the
// threads the read used.
template <typename Step>
void ObjBlockReader::runInParallel(std::size_t count, Step step) const {
    const unsigned threadCount = static_cast<unsigned>(usedThreads);
    const unsigned parts = usedThreads == 1 ? 1 : 4 * threadCount;
    runParts(parts, threadCount,
             [&](unsigned part) { step(count * part / parts, count * (part + 1) / parts); });
}

void ObjBlockReader::Block::clear() {
    ownLists.positions.clear();
    ownLists.normals.clear();
    ownLists.texCoords.clear();
    cornerEntries.clear();
    faceSizes.clear();
    triangleCorners = 0;
    statements.clear();
    form = NO_FORM;
    std::fill(std::begin(largestEntry), std::end(largestEntry), 0);
    suited = true;
}

void ObjBlockReader::Block::parse(Lists* fileLists) {
    clear();
    lists = fileLists != nullptr ? fileLists : &ownLists;
    parseLines(text);
}

void ObjBlockReader::Block::parseLines(std::string_view lines) {
    const char* p = lines.data();
    const char* end = p + lines.size();
    while (p != end && suited) {
        const char* next = parsePlainLine(p, end);
        p = next != nullptr ? next : parseAnyLine(p, end);
    }
}

// The lines exporters write most, "v", "vn", "vt" and faces of the block's form, in their
// plainest spelling, read in one pass from where the line starts. Returns the position after
// the line; null, with nothing added, when the line is spelled otherwise or stands so near the
// block's end that the short reads might look past it: parseAnyLine then reads it.
const char* ObjBlockReader::Block::parsePlainLine(const char* line, const char* end) {
    // A keyword of up to three bytes, three numbers, each shorter than SHORT_READ_BYTES and read
    // within that many bytes from its start, and a line feed after a carriage return.
    constexpr std::size_t PLAIN_LINE_BYTES = 3 + 3 * SHORT_READ_BYTES + 1;
    if (static_cast<std::size_t>(end - line) < PLAIN_LINE_BYTES) {
        return nullptr;
    }
    if (line[0] == 'f') {
        return line[1] == ' ' && form != NO_FORM ? parsePlainFace(line + 2, end) : nullptr;
    }
    if (line[0] != 'v') {
        return nullptr;
    }
    float values[3];
    const char* next = nullptr;
    if (line[1] == ' ') {
        next = readLineFloats(line + 2, end, values, 3);
        if (next != nullptr) {
            obj::appendPosition(Vector3(values[0], values[1], values[2]), lists->positions);
        }
        return next;
    }
    if (line[2] != ' ') {
        return nullptr;
    }
    if (line[1] == 'n') {
        next = readLineFloats(line + 3, end, values, 3);
        if (next != nullptr) {
            obj::appendNormal(Vector3(values[0], values[1], values[2]), lists->normals);
        }
    } else if (line[1] == 't') {
        next = readLineFloats(line + 3, end, values, 2);
        if (next != nullptr) {
            obj::appendTexCoord(values[0], values[1], lists->texCoords);
        }
    }
    return next;
}

// A face of the block's form whose corners are separated by single spaces, of at most
// PLAIN_FACE_CORNERS corners.
const char* ObjBlockReader::Block::parsePlainFace(const char* p, const char* end) {
    // Three indices, each shorter than SHORT_READ_BYTES and read within that many bytes from its
    // start, and a line feed after a carriage return.
    constexpr std::size_t PLAIN_CORNER_BYTES = 3 * SHORT_READ_BYTES + 1;
    constexpr uint32_t PLAIN_FACE_CORNERS = 32;
    const std::size_t cornerStride = STRIDE[form];
    uint32_t entries[3 * PLAIN_FACE_CORNERS];
    uint32_t count = 0;
    for (;;) {
        if (count == PLAIN_FACE_CORNERS || static_cast<std::size_t>(end - p) < PLAIN_CORNER_BYTES) {
            return nullptr;
        }
        p = readPlainCorner(p, form, entries + count * cornerStride);
        if (p == nullptr) {
            return nullptr;
        }
        ++count;
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* next = *p == '\n' ? p + 1 : *p == '\r' && p[1] == '\n' ? p + 2 : nullptr;
        if (next == nullptr || count < 3) {
            return nullptr;
        }
        addFace(entries, count);
        return next;
    }
}

// A corner of the given form spelled "p", "p/t", "p//n" or "p/t/n"; the position after it, null
// when it is spelled otherwise.
const char* ObjBlockReader::Block::readPlainCorner(const char* p, Form cornerForm,
                                                   uint32_t* entries) {
    p = readShortEntry(p, entries[0]);
    if (p == nullptr || cornerForm == POSITION) {
        return p;
    }
    if (*p != '/') {
        return nullptr;
    }
    ++p;
    if (cornerForm == POSITION_NORMAL) {
        return *p == '/' ? readShortEntry(p + 1, entries[1]) : nullptr;
    }
    p = readShortEntry(p, entries[1]);
    if (p == nullptr || cornerForm == POSITION_TEX_COORD) {
        return p;
    }
    return *p == '/' ? readShortEntry(p + 1, entries[2]) : nullptr;
}

// Any line, through its fields; clears `suited` when the line is not one this reader takes.
// Returns the position after the line.
const char* ObjBlockReader::Block::parseAnyLine(const char* line, const char* end) {
    const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* lineEnd = found == nullptr ? end : static_cast<const char*>(found);
    const char* next = found == nullptr ? end : lineEnd + 1;
    if (found != nullptr && lineEnd > line && lineEnd[-1] == '\r') {
        --lineEnd;
    }
    suited = parseLine(std::string_view(line, static_cast<std::size_t>(lineEnd - line)));
    return next;
}

bool ObjBlockReader::Block::parseLine(std::string_view line) {
    switch (obj::classifyLine(line)) {
        case obj::LineKind::VERTEX:
            obj::appendPosition(line, lists->positions);
            return true;
        case obj::LineKind::NORMAL:
            obj::appendNormal(line, lists->normals);
            return true;
        case obj::LineKind::TEX_COORD:
            obj::appendTexCoord(line, lists->texCoords);
            return true;
        case obj::LineKind::IGNORED:
            return true;
        case obj::LineKind::STATEMENT:
            break;
    }
    obj::SpaceFields fields(line);
    const std::string_view keyword = fields.next();
    if (keyword == "f") {
        return parseFace(fields.rest());
    }
    if (obj::isGroupOrMaterialKeyword(keyword)) {
        statements.push_back({faceSizes.size(), std::string(line)});
    }
    return true;
}

// What follows a corner's position index and its first slash: "t", "/n" or "t/n". Sets the
// corner's form; null when an index is bad.
const char* ObjBlockReader::Block::parseCornerTail(const char* p, const char* end,
                                                   uint32_t* entries, Form& cornerForm) {
    if (p != end && *p == '/') {
        cornerForm = POSITION_NORMAL;
        return readPlainEntry(p + 1, end, entries[1]);
    }
    cornerForm = POSITION_TEX_COORD;
    p = readPlainEntry(p, end, entries[1]);
    if (p != nullptr && p != end && *p == '/') {
        cornerForm = ALL_THREE;
        p = readPlainEntry(p + 1, end, entries[2]);
    }
    return p;
}

// Appends a corner's entries to the face being read; false when its form is not the block's.
bool ObjBlockReader::Block::addCorner(const uint32_t* entries, Form cornerForm) {
    if (form != cornerForm) {
        if (form != NO_FORM) {
            return false;
        }
        form = cornerForm;
    }
    faceEntries.insert(faceEntries.end(), entries, entries + STRIDE[form]);
    return true;
}

// Appends a face of `count` corners of the block's form, given by their entries.
void ObjBlockReader::Block::addFace(const uint32_t* entries, uint32_t count) {
    const std::size_t cornerStride = STRIDE[form];
    cornerEntries.insert(cornerEntries.end(), entries, entries + count * cornerStride);
    faceSizes.push_back(count);
    triangleCorners += 3 * (std::size_t{count} - 2);
    const bool hasTexCoord = form == POSITION_TEX_COORD || form == ALL_THREE;
    const bool hasNormal = form == POSITION_NORMAL || form == ALL_THREE;
    for (const uint32_t* corner = entries; corner != entries + count * cornerStride;
         corner += cornerStride) {
        largestEntry[0] = std::max(largestEntry[0], corner[0]);
        if (hasTexCoord) {
            largestEntry[1] = std::max(largestEntry[1], corner[1]);
        }
        if (hasNormal) {
            largestEntry[2] = std::max(largestEntry[2], corner[cornerStride - 1]);
        }
    }
}

// The corners of one face, each of the block's one form, separated by runs of spaces.
bool ObjBlockReader::Block::parseFace(std::string_view corners) {
    const char* p = corners.data();
    const char* end = p + corners.size();
    faceEntries.clear();
    uint32_t count = 0;
    while (p != end) {
        uint32_t entries[3];
        p = readPlainEntry(p, end, entries[0]);
        if (p == nullptr) {
            return false;
        }
        Form cornerForm = POSITION;
        if (p != end && *p == '/') {
            p = parseCornerTail(p + 1, end, entries, cornerForm);
            if (p == nullptr) {
                return false;
            }
        }
        if (p != end && *p != ' ') {
            return false;
        }
        if (!addCorner(entries, cornerForm)) {
            return false;
        }
        ++count;
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    // A face of fewer than three corners adds nothing but still has its indices checked: that
    // is left to the line-by-line reader.
    if (count < 3) {
        return false;
    }
    addFace(faceEntries.data(), count);
    return true;
}

// The block's lists join the file's, then its faces and statements run in order. Its corners may
// name any line of the file up to the end of the block: the line-by-line reader lets such a face
// wait for its lines, with the same result.
bool ObjBlockReader::mergeBlock(const Block& block) {
    if (!joinBlock(block)) {
        return false;
    }
    if (block.form != NO_FORM) {
        reserveAdvised(model.indices, model.indices.size() + block.triangleCorners);
        reserveAdvised(nextVertex, nextVertex.size() + block.cornerEntries.size() / stride);
        reserveAdvised(vertexEntries, vertexEntries.size() + block.cornerEntries.size());
    }
    const uint32_t* corners = block.cornerEntries.data();
    std::size_t statement = 0;
    // A face opens the default group when none is open; between statements nothing opens or
    // closes one, so the first face after each statement is the one to ask.
    bool groupOpen = false;
    for (std::size_t face = 0; face <= block.faceSizes.size(); ++face) {
        for (;
             statement < block.statements.size() && block.statements[statement].facesBefore == face;
             ++statement) {
            obj::SpaceFields fields(block.statements[statement].line);
            statements.run(fields.next(), fields);
            groupOpen = false;
        }
        if (face == block.faceSizes.size()) {
            break;
        }
        if (!groupOpen) {
            statements.openGroupForFace();
            groupOpen = true;
        }
        const uint32_t count = block.faceSizes[face];
        mergeFace(corners, count);
        corners += count * stride;
    }
    return true;
}

// The block's lists join the file's; false when the file does not take the block.
bool ObjBlockReader::joinBlock(const Block& block) {
    if (block.lists != &file) {
        const Lists& lists = *block.lists;
        file.positions.insert(file.positions.end(), lists.positions.begin(), lists.positions.end());
        file.normals.insert(file.normals.end(), lists.normals.begin(), lists.normals.end());
        file.texCoords.insert(file.texCoords.end(), lists.texCoords.begin(), lists.texCoords.end());
    }
    firstVertexAt.resize(file.positions.size() / 3, NONE);
    return acceptBlock(block, file.positions.size() / 3, file.texCoords.size() / 2,
                       file.normals.size() / 3);
}

// The lines of a round's blocks join the file's, each block's copied to its place on a thread
// of the round; the lists grow once per round. False when the file does not take a block.
bool ObjBlockReader::joinRound(Round& round) {
    std::size_t positionCount = file.positions.size();
    std::size_t normalCount = file.normals.size();
    std::size_t texCoordCount = file.texCoords.size();
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        Block& block = round.blocks[b];
        block.positionsAt = positionCount;
        block.normalsAt = normalCount;
        block.texCoordsAt = texCoordCount;
        positionCount += block.lists->positions.size();
        normalCount += block.lists->normals.size();
        texCoordCount += block.lists->texCoords.size();
        if (!acceptBlock(block, positionCount / 3, texCoordCount / 2, normalCount / 3)) {
            return false;
        }
    }
    const std::size_t positionRoom =
        projected(file.positions.size(), positionCount - file.positions.size(), round);
    reserveAdvised(file.positions, positionRoom);
    reserveAdvised(file.normals,
                   projected(file.normals.size(), normalCount - file.normals.size(), round));
    reserveAdvised(file.texCoords,
                   projected(file.texCoords.size(), texCoordCount - file.texCoords.size(), round));
    reserveAdvised(firstVertexAt, positionRoom / 3);
    const auto threadCount = static_cast<unsigned>(round.blockCount);
    touchAhead(file.positions, positionCount, threadCount);
    touchAhead(file.normals, normalCount, threadCount);
    touchAhead(file.texCoords, texCoordCount, threadCount);
    touchAhead(firstVertexAt, positionCount / 3, threadCount);
    file.positions.resize(positionCount);
    file.normals.resize(normalCount);
    file.texCoords.resize(texCoordCount);
    firstVertexAt.resize(positionCount / 3, NONE);
    runOnThreads(threadCount, [&](unsigned b) {
        const Block& block = round.blocks[b];
        const Lists& lists = *block.lists;
        std::copy(lists.positions.begin(), lists.positions.end(),
                  file.positions.begin() + static_cast<std::ptrdiff_t>(block.positionsAt));
        std::copy(lists.normals.begin(), lists.normals.end(),
                  file.normals.begin() + static_cast<std::ptrdiff_t>(block.normalsAt));
        std::copy(lists.texCoords.begin(), lists.texCoords.end(),
                  file.texCoords.begin() + static_cast<std::ptrdiff_t>(block.texCoordsAt));
    });
    return true;
}

// The room to reserve for a list of `count` values before a round that adds `added`: what the
// text would give if the rest of it held lines in the same mix as this round, but at most four
// times what the list then holds. Every time a list grows, one thread copies its values again,
// while room that is never filled costs no memory.
std::size_t ObjBlockReader::projected(std::size_t count, std::size_t added,
                                      const Round& round) const {
    const std::uint64_t textSoFar = mergedBytes + round.bytes;
    const std::uint64_t rest = textBytes > textSoFar ? textBytes - textSoFar : 0;
    const double perByte =
        static_cast<double>(added) / static_cast<double>(std::max<std::size_t>(round.bytes, 1));
    const double needed = static_cast<double>(count + added);
    const double total = needed + perByte * static_cast<double>(rest);
    return static_cast<std::size_t>(std::min(total, 4 * needed));
}

// The file takes a block that parsed to its end, in the file's one corner form, naming no line
// past the block's end (positionCount lines and so on up to there).
bool ObjBlockReader::acceptBlock(const Block& block, std::size_t positionCount,
                                 std::size_t texCoordCount, std::size_t normalCount) {
    if (!block.suited) {
        return false;
    }
    if (block.form == NO_FORM) {
        return true;
    }
    if (form == NO_FORM) {
        form = block.form;
        stride = STRIDE[form];
    } else if (form != block.form) {
        return false;
    }
    const bool hasTexCoord = form == POSITION_TEX_COORD || form == ALL_THREE;
    const bool hasNormal = form == POSITION_NORMAL || form == ALL_THREE;
    return block.largestEntry[0] < positionCount &&
           (!hasTexCoord || block.largestEntry[1] < texCoordCount) &&
           (!hasNormal || block.largestEntry[2] < normalCount);
}

void ObjBlockReader::mergeFace(const uint32_t* corners, uint32_t count) {
    std::size_t orderSize = 0;
    const uint32_t* order = orderCorners(file.positions.data(), corners, count, stride, polygon,
                                         polygonTriangles, cornerOrder, orderSize);
    std::vector<unsigned int>& indices = model.indices;
    const bool recordTriangle = form == POSITION || form == POSITION_TEX_COORD;
    for (std::size_t i = 0; i < orderSize; ++i) {
        const uint32_t corner = order[i];
        const std::size_t vertexCount = nextVertex.size();
        const uint32_t vertex = findOrAddVertex(corners + corner * stride);
        if (recordTriangle && vertex == vertexCount) {
            vertexTriangle.push_back(static_cast<uint32_t>(indices.size() / 3));
        }
        indices.push_back(vertex);
    }
}

// Vertices at one position are chained from the last one made there; each distinct corner
// makes one, numbered in the order of first use, as the corner texts do in the line-by-line
// reader.
uint32_t ObjBlockReader::findOrAddVertex(const uint32_t* entries) {
    const uint32_t found = findVertex(entries);
    if (found != NONE) {
        return found;
    }
    const auto vertex = static_cast<uint32_t>(nextVertex.size());
    nextVertex.push_back(NONE);
    vertexEntries.insert(vertexEntries.end(), entries, entries + stride);
    linkVertex(vertex, entries[0]);
    return vertex;
}

// The vertex made by a corner of these entries, or NONE.
uint32_t ObjBlockReader::findVertex(const uint32_t* entries) const {
    for (uint32_t vertex = firstVertexAt[entries[0]]; vertex != NONE; vertex = nextVertex[vertex]) {
        const uint32_t* known = vertexEntries.data() + std::size_t{vertex} * stride;
        if (sameTail(known, entries, stride)) {
            return vertex;
        }
    }
    return NONE;
}

void ObjBlockReader::linkVertex(uint32_t vertex, uint32_t position) {
    nextVertex[vertex] = firstVertexAt[position];
    firstVertexAt[position] = vertex;
}

// The file's lists and the corner chains are released before the face normals are made, so
// that the read's peak memory holds them or the face normals, not both.
void ObjBlockReader::finish() {
    statements.finish();
    buildVertexArrays();
    release(file.positions);
    release(file.normals);
    release(file.texCoords);
    release(vertexEntries);
    release(firstVertexAt);
    release(nextVertex);
    buildFaceNormals();
    release(vertexTriangle);
    model.computeBoundingBox();
}

// Each vertex takes the position, texture coordinate and normal of the lines its corner names.
void ObjBlockReader::buildVertexArrays() {
    const std::size_t vertexCount = nextVertex.size();
    const bool hasTexCoord = form == POSITION_TEX_COORD || form == ALL_THREE;
    const bool hasNormal = form == POSITION_NORMAL || form == ALL_THREE;
    const auto threadCount = static_cast<unsigned>(usedThreads);
    reserveAdvised(model.vertices, 3 * vertexCount);
    touchAhead(model.vertices, 3 * vertexCount, threadCount);
    model.vertices.resize(3 * vertexCount);
    reserveAdvised(model.normals, 3 * vertexCount);
    touchAhead(model.normals, 3 * vertexCount, threadCount);
    model.normals.resize(hasNormal ? 3 * vertexCount : 0);
    if (hasTexCoord) {
        reserveAdvised(model.texCoords, 2 * vertexCount);
        touchAhead(model.texCoords, 2 * vertexCount, threadCount);
        model.texCoords.resize(2 * vertexCount);
    }
    runInParallel(vertexCount, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const uint32_t* entries = vertexEntries.data() + k * stride;
            std::memcpy(&model.vertices[3 * k], &file.positions[3 * std::size_t{entries[0]}],
                        3 * sizeof(float));
            if (hasTexCoord) {
                std::memcpy(&model.texCoords[2 * k], &file.texCoords[2 * std::size_t{entries[1]}],
                            2 * sizeof(float));
            }
            if (hasNormal) {
                std::memcpy(&model.normals[3 * k],
                            &file.normals[3 * std::size_t{entries[stride - 1]}], 3 * sizeof(float));
            }
        }
    });
}

// One unit normal per triangle from its corners' positions; in forms without normals, each
// vertex takes the normal of the triangle that made it, as the line-by-line reader gives it.
void ObjBlockReader::buildFaceNormals() {
    const std::size_t triangleCount = model.indices.size() / 3;
    reserveAdvised(model.faceNormals, triangleCount);
    touchAhead(model.faceNormals, triangleCount, static_cast<unsigned>(usedThreads));
    model.faceNormals.resize(triangleCount);
    const float* vertices = model.vertices.data();
    const unsigned int* indices = model.indices.data();
    runInParallel(triangleCount, [&](std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            Vector3 corners[3];
            for (std::size_t c = 0; c < 3; ++c) {
                const float* p = vertices + 3 * std::size_t{indices[3 * t + c]};
                corners[c] = Vector3(p[0], p[1], p[2]);
            }
            model.faceNormals[t] = ObjModel::computeFaceNormal(corners[0], corners[1], corners[2]);
        }
    });
    if (vertexTriangle.empty()) {
        return;
    }
    const std::size_t vertexCount = vertexTriangle.size();
    model.normals.resize(3 * vertexCount);
    runInParallel(vertexCount, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const Vector3& n = model.faceNormals[vertexTriangle[k]];
            model.normals[3 * k] = n.x;
            model.normals[3 * k + 1] = n.y;
            model.normals[3 * k + 2] = n.z;
        }
    });
}
