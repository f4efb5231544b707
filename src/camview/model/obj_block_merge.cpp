// Merges the parsed blocks in file order: their lines join the file's lists, their corners become
// the model's vertices, numbered in the order of first use as the line-by-line reader numbers
// them, and their statements run where they stand between the faces. A round of several blocks
// is merged mostly on its threads, its distinct corners numbered in shards by position.
#include <algorithm>

#include "camview/model/hash_table.h"
#include "camview/model/large_arrays.h"
#include "camview/model/obj_block_reader.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

namespace {

constexpr uint32_t NONE = UINT32_MAX;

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

}  // namespace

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
    const auto widen = [](PositionRange& range, const Block& block) {
        if (!block.keyFirstUse.empty()) {
            range.lowest = std::min(range.lowest, block.lowestPosition);
            range.largest = std::max(range.largest, block.largestEntry[0]);
        }
    };
    PositionRange named;
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        round.blocks[b].namedBefore = named;
        widen(named, round.blocks[b]);
    }
    named = PositionRange();
    for (std::size_t b = round.blockCount; b-- > 0;) {
        round.blocks[b].namedAfter = named;
        widen(named, round.blocks[b]);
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
            if (block.namedBefore.holds(position)) {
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
            if (block.namedAfter.holds(position)) {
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

}  // namespace camview::detail
