// The block reader's rounds: the text or file is read a round of blocks at a time, each round's
// blocks are parsed on threads while earlier rounds are merged, and at the end the merged lines
// and corners become the model's arrays.
#include "camview/model/obj_block_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "camview/model/large_arrays.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

namespace {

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

// The state that the merging thread and the thread that parses ahead of it share.
struct PipelineSignals {
    std::mutex mutex;
    std::condition_variable changed;
    bool parseEnded = false;
    bool mergeStopped = false;
    std::exception_ptr parseFailure;  // what the parsing thread threw (out of memory, say)
};

// Runs the parsing thread's work; an exception ends the parsing as the end of the text would,
// and is kept for the merging thread to throw.
template <typename Work>
void parseKeepingFailure(const Work& work, PipelineSignals& signals) {
    try {
        work();
    } catch (...) {
        const std::lock_guard<std::mutex> lock(signals.mutex);
        signals.parseFailure = std::current_exception();
        signals.parseEnded = true;
    }
    signals.changed.notify_all();
}

// Tells the parsing thread to stop at its next round (it may have ended already) and waits for
// it, however the merge ends, an exception included: the thread uses the merge's state.
class ParsingStop {
  public:
    ParsingStop(PipelineSignals& pipeline, std::thread& thread)
        : signals(pipeline), parser(thread) {}
    ParsingStop(const ParsingStop&) = delete;
    ParsingStop& operator=(const ParsingStop&) = delete;
    ~ParsingStop() { now(); }

    void now() {
        if (!parser.joinable()) {
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(signals.mutex);
            signals.mergeStopped = true;
        }
        signals.changed.notify_all();
        parser.join();
    }

  private:
    PipelineSignals& signals;
    std::thread& parser;
};

}  // namespace

ObjBlockReader::ObjBlockReader(ObjModel& target, std::size_t threadCount, std::size_t bytesPerBlock)
    : model(target), statements(target), threads(threadCount), blockSize(bytesPerBlock) {
    for (Round& round : rounds) {
        round.blocks.resize(threads);
    }
}

bool ObjBlockReader::readText(std::string_view text) {
    textBytes = text.size();
    readSmallTextAlone();
    return readRounds([&](Round& round) { return nextTextOf(text, round); },
                      [&] { return !text.empty(); });
}

// A regular file read on several threads is read by the blocks themselves, each on its own
// thread, so that neither the reading nor the first touch of the room it fills waits on one
// thread.
bool ObjBlockReader::readFile(std::FILE* stream) {
    textBytes = obj::fileSize(stream);
    readSmallTextAlone();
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

// A text of no more than one block is read on the calling thread alone, as the model's setting
// promises: on so little text, threads cost more than they save. A stream of unknown size keeps
// its threads.
void ObjBlockReader::readSmallTextAlone() {
    if (textBytes > 0 && textBytes <= blockSize) {
        threads = 1;
    }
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
    PipelineSignals signals;
    std::mutex& mutex = signals.mutex;
    std::condition_variable& changed = signals.changed;
    bool& parseEnded = signals.parseEnded;
    bool& mergeStopped = signals.mergeStopped;
    std::size_t parsedCount = 1;
    std::size_t mergedCount = 0;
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
        parser = std::thread([&] { parseKeepingFailure(parseAhead, signals); });
    } catch (const std::system_error&) {
        return false;
    }
    ParsingStop stop(signals, parser);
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
    stop.now();
    if (signals.parseFailure) {
        std::rethrow_exception(signals.parseFailure);
    }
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

// Splits [0, count) into four ranges per thread used and runs step(first, last) on each, on the
// threads the read used.
template <typename Step>
void ObjBlockReader::runInParallel(std::size_t count, Step step) const {
    const unsigned threadCount = static_cast<unsigned>(usedThreads);
    const unsigned parts = usedThreads == 1 ? 1 : 4 * threadCount;
    runParts(parts, threadCount,
             [&](unsigned part) { step(count * part / parts, count * (part + 1) / parts); });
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

}  // namespace camview::detail
