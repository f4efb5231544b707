// The block reader's rounds: the text or file is read a round of blocks at a time, each round's
// blocks are parsed on threads while earlier rounds are merged, and at the end the merged lines
// and corners become the model's arrays.
#include "camview/model/obj_block_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "camview/model/bounding_box.h"
#include "camview/model/face_normals.h"
#include "camview/model/finite_normals.h"
#include "camview/model/large_arrays.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

using obj::Block;
using obj::CornerForm;
using obj::Lists;
using obj::Round;

namespace {

// A file that can be read at any offset by several threads at once: not a pipe or a terminal.
bool isRegularFile(std::FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

// The bytes a block of a file reads at once: few enough to stay in the cache until they are
// parsed.
constexpr std::size_t READ_CHUNK = std::size_t{256} << 10;

// The most text that the rounds in the pipeline hold at once when several threads read.
constexpr std::size_t TEXT_IN_FLIGHT = std::size_t{48} << 20;

// A vertex's own normal in its count of the normals it adds.
constexpr std::uint8_t NORMAL_OF_ITS_OWN = 0x80;

}  // namespace

ObjBlockReader::ObjBlockReader(ObjModel& target, std::string filePath, std::size_t threadCount,
                               std::size_t bytesPerBlock)
    : model(target),
      statements(target),
      path(std::move(filePath)),
      threads(threadCount),
      blockSize(bytesPerBlock),
      lineLimit(target.readLineLimit),
      pipeline(threadCount) {}

bool ObjBlockReader::readText(std::string_view text) {
    progress.textBytes = text.size();
    readSmallTextAlone();
    return readRounds([&](Round& round) { return nextTextOf(text, round); },
                      [&] { return !text.empty(); });
}

// A regular file read on several threads is read by the blocks themselves, each on its own
// thread, so that neither the reading nor the first touch of the room it fills waits on one
// thread.
bool ObjBlockReader::readFile(std::FILE* stream) {
    progress.textBytes = obj::fileSize(stream);
    readSmallTextAlone();
    if (threads > 1 && progress.textBytes > 0 && isRegularFile(stream)) {
        progress.descriptor = fileno(stream);
        return readRounds([&](Round& round) { return nextFileRange(round); },
                          [&] { return progress.nextOffset < progress.textBytes; });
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
    if (progress.textBytes > 0 && progress.textBytes <= blockSize) {
        threads = 1;
    }
}

// With several threads, the rounds after the first are parsed ahead of the merge; hasMore tells
// whether any text is left after the first, so that a small file starts no thread.
template <typename NextText, typename HasMore>
bool ObjBlockReader::readRounds(NextText nextText, HasMore hasMore) {
    const bool merged = pipeline.run([&] { return threads > 1 && hasMore(); }, nextText,
                                     [&](Round& round) { parseRound(round); },
                                     [&](Round& round) {
                                         if (!mergeRound(round)) {
                                             return false;
                                         }
                                         reportMerged(round);
                                         return true;
                                     });
    if (!merged) {
        return false;
    }
    if (progress.failed) {
        return failRead(progress.readError);
    }
    if (!mergeWaiting()) {
        return false;
    }
    // What the blocks parsed is now in the file's lists and the vertices: their rooms go back
    // before the model's arrays are made, so that the read's peak does not hold both.
    pipeline.release();
    returnFreedMemory();
    finish();
    model.reportProgress("reading", "bytes", progress.textBytes, progress.textBytes);
    return true;
}

// Runs on the calling thread, between merges, as the model's progress callback expects.
void ObjBlockReader::reportMerged(const Round& round) {
    progress.mergedBytes = std::min(progress.mergedBytes + round.bytes, progress.textBytes);
    model.reportProgress("reading", "bytes", progress.mergedBytes, progress.textBytes);
}

// The first round holds half a block's bytes in all, whatever the thread count, and its blocks
// double each round up to the largest block, so that the first round, which nothing overlaps, is
// short; near the end each round takes at most half the text left, so that the last merge, which
// nothing overlaps either, is short too. One thread reads whole blocks: it overlaps nothing.
std::size_t ObjBlockReader::nextBlockSize(std::uint64_t remaining) {
    if (threads == 1) {
        return blockSize;
    }
    // Each block keeps what its lines give until its round is merged, and the pipeline holds
    // several rounds of a block per thread: on many threads the blocks are smaller, so that
    // the text of all the rounds held at once stays within TEXT_IN_FLIGHT.
    const std::size_t largest = std::max<std::size_t>(
        1, std::min(blockSize, TEXT_IN_FLIGHT / (threads * obj::RoundPipeline::ROUND_SLOTS)));
    const std::size_t smallest =
        std::max<std::size_t>(1, std::min(largest, blockSize / (2 * threads)));
    std::size_t& ramped = progress.rampedBlockSize;
    ramped = ramped == 0 ? smallest : ramped > largest / 2 ? largest : 2 * ramped;
    const std::uint64_t halfLeft = remaining / (2 * threads);
    return std::max<std::size_t>(
        smallest, static_cast<std::size_t>(std::min<std::uint64_t>({largest, ramped, halfLeft})));
}

// The next piece of a text in memory: about a block for each thread, up to the end of a line
// that does not continue.
bool ObjBlockReader::nextTextOf(std::string_view& rest, Round& round) {
    if (rest.empty()) {
        return false;
    }
    const std::size_t size = nextBlockSize(rest.size());
    std::size_t end = std::min(rest.size(), threads * size);
    if (end < rest.size()) {
        const std::size_t lineEnd = obj::findLineEnd(rest, end - 1);
        end = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
    }
    round.text = rest.substr(0, end);
    round.bytes = end;
    rest.remove_prefix(end);
    cutIntoBlocks(round, size, threads);
    return true;
}

// The next piece of a file: the line the last piece cut, then about a block for each thread up
// to the end of the last whole line read, a line that continues on the next one not being
// whole; the buffer grows to hold a longer line.
bool ObjBlockReader::nextFileText(std::FILE* stream, std::string& carried, bool& ended,
                                  Round& round) {
    if (ended) {
        return false;
    }
    // The room stays the same from round to round unless a line is longer than it.
    obj::TextBuffer& buffer = round.buffer;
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
            progress.failed = true;
            progress.readError = errno;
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
        const std::size_t found = obj::findLastLineEnd(data, searched, filled);
        // A line as long as all the room read so far is read no further than it takes to tell
        // that it is not OBJ text; it ends the text.
        const std::size_t cutLine =
            found == std::string_view::npos ? obj::cutLongLine(data, filled, lineLimit) : 0;
        if (cutLine > 0) {
            ended = true;
            round.text = std::string_view(data, cutLine);
            round.bytes = filled - carriedSize;
            cutIntoBlocks(round, blockSize, threads);
            return true;
        }
        if (found != std::string_view::npos) {
            const std::size_t end = found + 1;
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
    if (progress.nextOffset >= progress.textBytes) {
        return false;
    }
    const std::size_t size = nextBlockSize(progress.textBytes - progress.nextOffset);
    const std::uint64_t start = progress.nextOffset;
    round.blockCount = 0;
    while (round.blockCount < threads && progress.nextOffset < progress.textBytes) {
        obj::BlockText& source = round.blocks[round.blockCount++].source;
        source.startsText = false;
        source.fileStart = progress.nextOffset;
        progress.nextOffset =
            std::min<std::uint64_t>(progress.textBytes, progress.nextOffset + size);
        source.fileEnd = progress.nextOffset;
    }
    round.bytes = static_cast<std::size_t>(progress.nextOffset - start);
    return true;
}

// Blocks of about `size` bytes, each ending after the line feed of a line that does not continue
// (the last one at the round's end), at most maxBlocks.
void ObjBlockReader::cutIntoBlocks(Round& round, std::size_t size, std::size_t maxBlocks) {
    std::string_view rest = round.text;
    round.blockCount = 0;
    while (!rest.empty()) {
        std::size_t end = rest.size();
        if (round.blockCount + 1 < maxBlocks && rest.size() > size) {
            const std::size_t lineEnd = obj::findLineEnd(rest, size - 1);
            end = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        }
        obj::BlockText& source = round.blocks[round.blockCount++].source;
        source.text = rest.substr(0, end);
        source.startsText = false;
        rest.remove_prefix(end);
    }
}

// A round of one block is parsed on the calling thread; on one thread, straight into the file's
// lists.
void ObjBlockReader::parseRound(Round& round) {
    const bool spelled = spelledText.load(std::memory_order_relaxed);
    if (round.blockCount == 1) {
        parseBlock(round.blocks[0], threads == 1 ? &file : nullptr, spelled);
        return;
    }
    runOnThreads(static_cast<unsigned>(round.blockCount),
                 [&](unsigned block) { parseBlock(round.blocks[block], nullptr, spelled); });
    // The blocks' rooms grow and are given back on their threads while the first rounds ramp
    // up; the memory they leave in the allocator goes back to the system here, on the thread
    // that parses ahead of the merge, so that the read's peak holds the lists and corners alone.
    returnFreedMemory();
}

// A block that cannot be read parses nothing and says so.
bool ObjBlockReader::parseBlock(Block& block, Lists* fileLists, bool spelled) {
    const bool read =
        obj::parseBlock(block, {fileLists, progress.descriptor, std::min(blockSize, READ_CHUNK),
                                spelled, lineLimit, model.readValuesAsWritten});
    if (!read) {
        const int error = errno;
        block.parsed.clear();
        block.parsed.unread = true;
        block.parsed.readError = error;
    }
    if (block.parsed.layout == obj::SPELLED) {
        spelledText.store(true, std::memory_order_relaxed);
    }
    return read;
}

// Splits [0, count) into four ranges per thread used and runs step(first, last) on each, on the
// threads the read used.
template <typename Step>
void ObjBlockReader::runInParallel(std::size_t count, Step step) const {
    parallelFor(count, finishParts(), static_cast<unsigned>(usedThreads),
                [&](unsigned, std::size_t first, std::size_t end) { step(first, end); });
}

// The parts of the final arrays: four per thread the read used, so that a thread the system
// holds back delays little.
unsigned ObjBlockReader::finishParts() const {
    return usedThreads == 1 ? 1 : 4 * static_cast<unsigned>(usedThreads);
}

// The file's lists and the corner chains are released, and their memory given back to the
// system (the allocator would keep most of it), before the face normals are made, so that the
// read's peak memory holds them or the face normals, not both.
void ObjBlockReader::finish() {
    statements.finish();
    const std::size_t vertexCount = vertices.count();
    release(vertices.firstAt);
    release(vertices.next);
    if (layout == obj::SPELLED) {
        buildSpelledVertexArrays(vertexCount);
    } else {
        buildVertexArrays(vertexCount);
    }
    release(file.positions);
    release(file.normals);
    release(file.texCoords);
    release(vertices.entries);
    returnFreedMemory();
    buildFaceNormals();
    if (layout == obj::SPELLED) {
        addSpelledFaceNormals();
    }
    release(vertices.triangle);
    release(vertices.normals);
    findBoundingBoxAndFiniteNormals();
}

// The bounding box of the vertices, a box per part joined in order, and on the same pass whether
// every vertex normal is finite: a read of a file without flat triangles or zero-length normals
// leaves them so, and otherwise they are replaced.
void ObjBlockReader::findBoundingBoxAndFiniteNormals() {
    const unsigned parts = finishParts();
    std::vector<BoundingBox> boxes(parts);
    std::vector<std::uint8_t> finite(parts, 1);
    const float* positions = model.vertices.data();
    const float* normals = model.normals.data();
    const std::size_t normalCount = model.normals.size();
    parallelFor(model.vertices.size() / 3, parts, static_cast<unsigned>(usedThreads),
                [&](unsigned part, std::size_t first, std::size_t last) {
                    boxes[part].addPositions(positions, first, last);
                    const float* end = normals + std::min(normalCount, 3 * last);
                    finite[part] = std::all_of(normals + std::min(normalCount, 3 * first), end,
                                               [](float value) { return std::isfinite(value); });
                });
    BoundingBox box;
    for (const BoundingBox& part : boxes) {
        box.join(part);
    }
    model.setBoundingBox(box);
    if (std::find(finite.begin(), finite.end(), 0) != finite.end()) {
        replaceNonFiniteNormals(model.indices, model.faceNormals, model.normals);
    }
}

// Each vertex takes the position, texture coordinate and normal of the lines its corner names.
void ObjBlockReader::buildVertexArrays(std::size_t vertexCount) {
    const auto form = static_cast<CornerForm>(std::max(layout, obj::POSITION));
    const bool hasTexCoord = obj::hasTexCoord(form);
    const bool hasNormal = obj::hasNormal(form);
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
            const uint32_t* entries = vertices.entries.data() + k * stride;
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

// SPELLED, each vertex takes its position, its normal when its form names one (else, once they
// are known, its triangle's face normal), and its texture coordinate when its form names one.
// Once any vertex has a texture coordinate, every one without takes the file's (0, 0), so that
// the lists stay aligned with the vertices.
void ObjBlockReader::buildSpelledVertexArrays(std::size_t vertexCount) {
    bool anyTexCoord = false;
    for (std::size_t k = 0; k < vertexCount && !anyTexCoord; ++k) {
        anyTexCoord = obj::hasTexCoord(formOf(vertices.entries[4 * k + 3]));
    }
    model.vertices.resize(3 * vertexCount);
    model.normals.resize(3 * vertexCount);
    model.texCoords.resize(anyTexCoord ? 2 * vertexCount : 0);
    runInParallel(vertexCount, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const uint32_t* entries = vertices.entries.data() + 4 * k;
            std::memcpy(&model.vertices[3 * k], &file.positions[3 * std::size_t{entries[0]}],
                        3 * sizeof(float));
            if (anyTexCoord) {
                float* texCoord = &model.texCoords[2 * k];
                if (obj::hasTexCoord(formOf(entries[3]))) {
                    std::memcpy(texCoord, &file.texCoords[2 * std::size_t{entries[1]}],
                                2 * sizeof(float));
                } else {
                    obj::placeholderTexCoord(texCoord, model.readValuesAsWritten);
                }
            }
            if (vertices.normals[k] & NORMAL_OF_ITS_OWN) {
                std::memcpy(&model.normals[3 * k], &file.normals[3 * std::size_t{entries[2]}],
                            3 * sizeof(float));
            }
        }
    });
}

// One unit normal per triangle from its corners' positions; in forms without normals, each
// vertex takes the normal of the triangle that made it.
void ObjBlockReader::buildFaceNormals() {
    const std::size_t triangleCount = model.indices.size() / 3;
    reserveAdvised(model.faceNormals, triangleCount);
    touchAhead(model.faceNormals, triangleCount, static_cast<unsigned>(usedThreads));
    model.faceNormals.resize(triangleCount);
    const float* positions = model.vertices.data();
    const unsigned int* indices = model.indices.data();
    runInParallel(triangleCount, [&](std::size_t first, std::size_t last) {
        computeFaceNormals(positions, indices, first, last, model.faceNormals.data());
    });
    for (const auto& override : faceNormalOverrides) {
        model.faceNormals[override.first] = override.second;
    }
    if (layout == obj::SPELLED || vertices.triangle.empty()) {
        return;
    }
    const std::size_t vertexCount = vertices.triangle.size();
    model.normals.resize(3 * vertexCount);
    runInParallel(vertexCount, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const Vector3& n = model.faceNormals[vertices.triangle[k]];
            model.normals[3 * k] = n.x;
            model.normals[3 * k + 1] = n.y;
            model.normals[3 * k + 2] = n.z;
        }
    });
}

// SPELLED, the face normal of each vertex without a normal of its own.
void ObjBlockReader::addSpelledFaceNormals() {
    runInParallel(vertices.normals.size(), [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            if (vertices.normals[k] & NORMAL_OF_ITS_OWN) {
                continue;
            }
            const Vector3& n = model.faceNormals[vertices.triangle[k]];
            model.normals[3 * k] = n.x;
            model.normals[3 * k + 1] = n.y;
            model.normals[3 * k + 2] = n.z;
        }
    });
}

bool ObjBlockReader::fail(std::string message, std::uint64_t line) {
    failureMessage = std::move(message);
    failedLine = line;
    return false;
}

bool ObjBlockReader::failRead(int error) {
    systemReason = std::error_code(error, std::generic_category());
    return fail("Failed to read a OBJ file: " + path);
}

}  // namespace camview::detail
