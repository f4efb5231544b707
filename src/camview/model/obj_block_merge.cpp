// Merges the parsed blocks in file order: their lines join the file's lists, their corners become
// the model's vertices, numbered in the order of first use, and their statements run where they
// stand between the faces. A round of several blocks is merged mostly on its threads, its
// distinct corners numbered in shards by position. From a block that names a line past its own
// end, the faces and statements wait until the whole text is read.
#include <algorithm>

#include "camview/model/hash_table.h"
#include "camview/model/large_arrays.h"
#include "camview/model/obj_block_reader.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

using obj::Block;
using obj::BlockKeys;
using obj::CornerForm;
using obj::FIRST_SPELLING;
using obj::KINDS;
using obj::Lists;
using obj::ParsedBlock;
using obj::Round;
using obj::sameTail;

namespace {

constexpr uint32_t NONE = UINT32_MAX;

// The origin of a distinct corner that no earlier round made and that is the round's first of
// its entries.
constexpr uint32_t NEW_VERTEX = NONE - 1;

// A vertex's own normal in its count of the normals it adds.
constexpr std::uint8_t NORMAL_OF_ITS_OWN = 0x80;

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
    const uint64_t spread = uint64_t{position >> 4} * GOLDEN_RATIO_BITS;
    return static_cast<std::size_t>(((spread >> 32) * shardCount) >> 32);
}

// The entries of a corner's kinds in countsBack (bit k for kind k) counted back from the lines
// above its face, in the file at last: base of each kind is where the block's lists stand in the
// file's. An entry before the first line keeps its negative value, which no list reaches and
// which gives the corner's text back.
void countBack(uint32_t* corner, std::uint32_t countsBack, const std::int64_t base[KINDS]) {
    for (std::size_t k = 0; k < KINDS; ++k) {
        if ((countsBack & (1U << k)) != 0) {
            const std::int64_t entry = base[k] + static_cast<int32_t>(corner[k]);
            corner[k] = entry >= NONE ? NONE : static_cast<uint32_t>(entry);
        }
    }
}

// Gives back the room of a block's list that holds less than half of it: the rooms that the
// rounds of lines filled would otherwise stay in memory, unused, through the rounds of faces
// that usually follow them, once for every block of every round parsed ahead.
void releaseUnusedRoom(Lists& lists) {
    for (std::vector<float>* list : {&lists.positions, &lists.texCoords, &lists.normals}) {
        if (list->capacity() > 2 * list->size()) {
            release(*list);
        }
    }
}

// A block whose corners are all of one plain form, or that has none, is numbered with the
// other blocks of its round on their threads; any other is merged on its own.
bool ofOnePlainForm(const ParsedBlock& parsed) {
    const std::uint32_t forms = parsed.cornerForms;
    return (forms & (forms - 1)) == 0 && forms < (1U << 4);
}

// The one plain form of such a block's corners.
CornerForm plainFormOf(const ParsedBlock& parsed) {
    CornerForm form = CornerForm::POSITION;
    for (std::uint32_t forms = parsed.cornerForms; forms > 1; forms >>= 1) {
        form = static_cast<CornerForm>(static_cast<int>(form) + 1);
    }
    return form;
}

// The kinds of lines that a corner of the form names: bit k for kind k; a corner of many parts
// names only its position.
std::uint32_t kindsOf(CornerForm form) {
    if (form == CornerForm::BAD) {
        return 0;
    }
    return 1U | (obj::hasTexCoord(form) ? 2U : 0U) | (obj::hasNormal(form) ? 4U : 0U);
}

// Kept SPELLED: a corner of plain form `form` and its entries.
void spellCorners(std::vector<uint32_t>& entries, obj::Layout form) {
    const std::size_t cornerStride = obj::STRIDE[form];
    const std::size_t count = entries.size() / cornerStride;
    const auto cornerForm = static_cast<CornerForm>(form);
    entries.resize(4 * count);
    for (std::size_t c = count; c-- > 0;) {
        const uint32_t* from = entries.data() + c * cornerStride;
        const uint32_t spelled[4] = {from[0], obj::hasTexCoord(cornerForm) ? from[1] : 0,
                                     obj::hasNormal(cornerForm) ? from[cornerStride - 1] : 0,
                                     static_cast<uint32_t>(form)};
        std::copy(spelled, spelled + 4, entries.data() + 4 * c);
    }
}

}  // namespace

CornerForm ObjBlockReader::formOf(uint32_t spelling) const {
    return spelling < FIRST_SPELLING ? static_cast<CornerForm>(spelling)
                                     : spellings[spelling - FIRST_SPELLING].form;
}

// A round of several blocks is merged mostly on its threads: the blocks' lines join the file's
// in order, each block finds its distinct corners on its own thread, they are numbered in file
// order on this one, and each block's indices are written on its thread again.
bool ObjBlockReader::mergeRound(Round& round) {
    usedThreads = std::max(usedThreads, round.blockCount);
    const auto blocks = round.blocks.begin();
    const auto blocksEnd = blocks + static_cast<std::ptrdiff_t>(round.blockCount);
    if (round.blocks[0].parsed.utf16) {
        return fail("File is UTF-16 text, not an OBJ file: " + path, 1);
    }
    std::uint64_t linesBefore = linesRead;
    for (auto block = blocks; block != blocksEnd; ++block) {
        if (!refuseText(*block, linesBefore)) {
            return false;
        }
        linesBefore += block->parsed.lineCount;
    }
    const bool oneByOne = round.blockCount == 1 || !waiting.empty() ||
                          !std::all_of(blocks, blocksEnd, [](const Block& block) {
                              return ofOnePlainForm(block.parsed);
                          });
    if (oneByOne) {
        for (std::size_t b = 0; b < round.blockCount; ++b) {
            if (!mergeBlock(round.blocks[b])) {
                return false;
            }
        }
        return true;
    }
    if (!joinRound(round)) {
        return false;
    }
    if (round.blockCount == 0) {
        return true;
    }
    // A block that makes the file SPELLED makes the round's blocks before it SPELLED too.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < round.blockCount; ++b) {
            takeLayout(round.blocks[b].parsed);
        }
    }
    // A round of lines without faces, as the first half of a file often is, has no corners to
    // number and starts no thread for them.
    const bool hasFaces =
        std::any_of(blocks, blocks + static_cast<std::ptrdiff_t>(round.blockCount),
                    [](const Block& block) { return !block.parsed.faceSizes.empty(); });
    const unsigned blockCount = static_cast<unsigned>(round.blockCount);
    const float* positions = file.positions.data();
    runParts(blockCount, hasFaces ? blockCount : 1, [&](unsigned b) {
        Block& block = round.blocks[b];
        block.keys.find(block.parsed, positions, stride);
        block.keys.group(blockCount, stride);
    });
    std::size_t roundCorners = 0;
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        roundCorners += round.blocks[b].keys.triangleKeys.size();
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
// of the round; the lists grow once per round. The blocks from the first that names a line past
// its end wait, and the round keeps those before it.
bool ObjBlockReader::joinRound(Round& round) {
    std::size_t counts[KINDS];
    file.countLines(counts);
    const std::size_t before[KINDS] = {counts[0], counts[1], counts[2]};
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        Block& block = round.blocks[b];
        std::size_t lines[KINDS];
        block.parsed.lists->countLines(lines);
        for (std::size_t k = 0; k < KINDS; ++k) {
            block.place.listsAt[k] = counts[k];
            counts[k] += lines[k];
        }
        block.place.lineBase = linesRead;
        linesRead += block.parsed.lineCount;
        placeSpellings(block);
    }
    const std::size_t positionRoom =
        projected(file.positions.size(), 3 * (counts[0] - before[0]), round);
    reserveAdvised(file.positions, positionRoom);
    reserveAdvised(file.texCoords,
                   projected(file.texCoords.size(), 2 * (counts[1] - before[1]), round));
    reserveAdvised(file.normals,
                   projected(file.normals.size(), 3 * (counts[2] - before[2]), round));
    reserveAdvised(vertices.firstAt, positionRoom / 3);
    const auto threadCount = static_cast<unsigned>(round.blockCount);
    touchAhead(file.positions, 3 * counts[0], threadCount);
    touchAhead(file.texCoords, 2 * counts[1], threadCount);
    touchAhead(file.normals, 3 * counts[2], threadCount);
    touchAhead(vertices.firstAt, counts[0], threadCount);
    file.positions.resize(3 * counts[0]);
    file.texCoords.resize(2 * counts[1]);
    file.normals.resize(3 * counts[2]);
    vertices.firstAt.resize(counts[0], NONE);
    runOnThreads(threadCount, [&](unsigned b) {
        Block& block = round.blocks[b];
        const Lists& lists = *block.parsed.lists;
        const std::size_t* at = block.place.listsAt;
        std::copy(lists.positions.begin(), lists.positions.end(),
                  file.positions.begin() + static_cast<std::ptrdiff_t>(3 * at[0]));
        std::copy(lists.texCoords.begin(), lists.texCoords.end(),
                  file.texCoords.begin() + static_cast<std::ptrdiff_t>(2 * at[1]));
        std::copy(lists.normals.begin(), lists.normals.end(),
                  file.normals.begin() + static_cast<std::ptrdiff_t>(3 * at[2]));
        releaseUnusedRoom(block.parsed.ownLists);
        resolveCorners(block);
    });
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        if (acceptBlock(round.blocks[b])) {
            continue;
        }
        for (std::size_t w = b; w < round.blockCount; ++w) {
            if (!waitFrom(round.blocks[w])) {
                return false;
            }
        }
        round.blockCount = b;
        break;
    }
    return true;
}

// The room to reserve for a list of `count` values before a round that adds `added`: what the
// text would give if the rest of it held lines in the same mix as this round, but at most four
// times what the list then holds. Every time a list grows, one thread copies its values again,
// while room that is never filled costs no memory.
std::size_t ObjBlockReader::projected(std::size_t count, std::size_t added,
                                      const Round& round) const {
    const std::uint64_t textSoFar = progress.mergedBytes + round.bytes;
    const std::uint64_t rest = progress.textBytes > textSoFar ? progress.textBytes - textSoFar : 0;
    const double perByte =
        static_cast<double>(added) / static_cast<double>(std::max<std::size_t>(round.bytes, 1));
    const double needed = static_cast<double>(count + added);
    const double total = needed + perByte * static_cast<double>(rest);
    return static_cast<std::size_t>(std::min(total, 4 * needed));
}

// The file's number of each of the block's corner texts.
void ObjBlockReader::placeSpellings(Block& block) {
    const obj::CornerSpellings& own = block.parsed.spellings;
    std::vector<uint32_t>& numbers = block.place.fileSpellings;
    numbers.resize(own.size());
    const ParsedBlock& parsed = block.parsed;
    for (uint32_t s = 0; s < own.size(); ++s) {
        const std::string_view text = own.text(s);
        if (!obj::isCountedBackKey(text)) {
            numbers[s] = spellings.numberOf(text, own[s]);
            continue;
        }
        // The lines above a face of the block, counted in the file.
        obj::CountedBackCorner counted = obj::readCountedBackKey(text);
        for (std::size_t k = 0; k < KINDS; ++k) {
            if ((counted.spelling.countsBack & (1U << k)) != 0) {
                counted.linesAbove[k] +=
                    static_cast<uint32_t>(block.place.listsAt[k] - parsed.listStart[k]);
            }
        }
        char room[obj::COUNTED_BACK_KEY_SIZE];
        numbers[s] = spellings.numberOf(obj::countedBackKey(counted, room), counted.spelling);
    }
}

// Once the block's place is known, a SPELLED block's corners take the file's entries and
// spelling numbers, and the largest entry of each kind they name is found; an index counting
// back past the file's first line, or a corner that cannot be read, names no line.
void ObjBlockReader::resolveCorners(Block& block) {
    ParsedBlock& parsed = block.parsed;
    if (parsed.layout != obj::SPELLED) {
        return;
    }
    std::int64_t base[KINDS];
    for (std::size_t k = 0; k < KINDS; ++k) {
        base[k] = static_cast<std::int64_t>(block.place.listsAt[k]) -
                  static_cast<std::int64_t>(parsed.listStart[k]);
    }
    std::fill(std::begin(parsed.largestEntry), std::end(parsed.largestEntry), 0);
    parsed.kindsNamed = 0;
    // What each of the block's corner texts says, looked up once.
    struct Spelled {
        std::uint32_t kinds;
        std::uint32_t countsBack;
        uint32_t fileNumber;
        bool bad;
    };
    std::vector<Spelled> spelled(parsed.spellings.size());
    for (uint32_t s = 0; s < spelled.size(); ++s) {
        const obj::CornerSpelling& spelling = parsed.spellings[s];
        spelled[s] = {kindsOf(spelling.form), spelling.countsBack,
                      FIRST_SPELLING + block.place.fileSpellings[s],
                      spelling.form == CornerForm::BAD};
    }
    for (auto corner = parsed.cornerEntries.begin(); corner != parsed.cornerEntries.end();
         corner += 4) {
        std::uint32_t kinds = 0;
        if (corner[3] < FIRST_SPELLING) {
            kinds = kindsOf(static_cast<CornerForm>(corner[3]));
        } else {
            const Spelled& own = spelled[corner[3] - FIRST_SPELLING];
            corner[3] = own.fileNumber;
            if (own.bad) {
                corner[0] = NONE;
                parsed.largestEntry[0] = NONE;
                parsed.kindsNamed |= 1U;
                continue;
            }
            kinds = own.kinds;
            countBack(&corner[0], own.countsBack, base);
        }
        parsed.kindsNamed |= kinds;
        for (std::size_t k = 0; k < KINDS; ++k) {
            if ((kinds & (1U << k)) != 0) {
                parsed.largestEntry[k] = std::max(parsed.largestEntry[k], corner[k]);
            }
        }
    }
}

// The file takes a block whose corners name only lines up to the block's end.
bool ObjBlockReader::acceptBlock(const Block& block) {
    const ParsedBlock& parsed = block.parsed;
    std::size_t lines[KINDS];
    parsed.lists->countLines(lines);
    for (std::size_t k = 0; k < KINDS; ++k) {
        const std::size_t linesToEnd = block.place.listsAt[k] + lines[k] - parsed.listStart[k];
        if ((parsed.kindsNamed & (1U << k)) != 0 && parsed.largestEntry[k] >= linesToEnd) {
            return false;
        }
    }
    return true;
}

// The file keeps its corners in the first layout a block gives it, and SPELLED as soon as two
// blocks differ.
void ObjBlockReader::takeLayout(ParsedBlock& parsed) {
    if (parsed.layout == obj::NO_LAYOUT || parsed.layout == layout) {
        return;
    }
    if (layout == obj::NO_LAYOUT) {
        layout = parsed.layout;
        stride = obj::STRIDE[layout];
        return;
    }
    if (layout != obj::SPELLED) {
        spellFile();
    }
    if (parsed.layout != obj::SPELLED) {
        spellCorners(parsed.cornerEntries, parsed.layout);
        parsed.layout = obj::SPELLED;
    }
}

// The vertices made so far are kept SPELLED: each of a form with its own normal adds it, each
// other one its triangle's face normal.
void ObjBlockReader::spellFile() {
    const auto form = static_cast<CornerForm>(layout);
    spellCorners(vertices.entries, layout);
    const std::size_t vertexCount = vertices.count();
    vertices.triangle.resize(vertexCount, 0);
    vertices.normals.assign(vertexCount, obj::hasNormal(form) ? NORMAL_OF_ITS_OWN : 1);
    layout = obj::SPELLED;
    stride = 4;
}

// A block on its own: its lines join the file's, then its faces and statements run in order,
// unless it names a line past its end, or blocks before it wait.
bool ObjBlockReader::mergeBlock(Block& block) {
    if (!refuseText(block, linesRead)) {
        return false;
    }
    joinLists(block);
    placeSpellings(block);
    resolveCorners(block);
    if (!waiting.empty() || !acceptBlock(block)) {
        return waitFrom(block);
    }
    takeLayout(block.parsed);
    mergeFaces(block.parsed);
    return true;
}

// A block that could not be read, or holds what is not OBJ text, fails the read as soon as it is
// merged; linesBefore: the file's lines before the block's. False then.
bool ObjBlockReader::refuseText(const Block& block, std::uint64_t linesBefore) {
    const ParsedBlock& parsed = block.parsed;
    if (parsed.unread) {
        return failRead(parsed.readError);
    }
    if (parsed.nulLine == 0 && parsed.longLine == 0) {
        return true;
    }
    const std::uint64_t line = linesBefore + std::max(parsed.nulLine, parsed.longLine);
    if (parsed.nulLine > 0) {
        return fail("NUL byte in " + path + " line " + std::to_string(line) + ": not OBJ text",
                    line);
    }
    return fail("Line longer than " + std::to_string(lineLimit) + " bytes in " + path + " line " +
                    std::to_string(line),
                line);
}

// The block's lists join the file's.
void ObjBlockReader::joinLists(Block& block) {
    const ParsedBlock& parsed = block.parsed;
    if (parsed.lists != &file) {
        file.countLines(block.place.listsAt);
        const Lists& lists = *parsed.lists;
        file.positions.insert(file.positions.end(), lists.positions.begin(), lists.positions.end());
        file.normals.insert(file.normals.end(), lists.normals.begin(), lists.normals.end());
        file.texCoords.insert(file.texCoords.end(), lists.texCoords.begin(), lists.texCoords.end());
    } else {
        std::copy(std::begin(parsed.listStart), std::end(parsed.listStart), block.place.listsAt);
    }
    block.place.lineBase = linesRead;
    linesRead += parsed.lineCount;
    vertices.firstAt.resize(file.positions.size() / 3, NONE);
}

// The block's faces, with the default group opened for the first face after each statement that
// makes a triangle, and its statements where they stand.
void ObjBlockReader::mergeFaces(const ParsedBlock& parsed) {
    if (parsed.layout != obj::NO_LAYOUT) {
        reserveAdvised(model.indices, model.indices.size() + parsed.triangleCorners);
        reserveAdvised(vertices.next, vertices.count() + parsed.cornerEntries.size() / stride);
        reserveAdvised(vertices.entries, vertices.entries.size() + parsed.cornerEntries.size());
    }
    const uint32_t* corners = parsed.cornerEntries.data();
    // SPELLED, a block of one plain form gives each new vertex one normal, its own or its
    // triangle's.
    const bool onePlainForm = ofOnePlainForm(parsed);
    const std::uint8_t normals =
        onePlainForm && obj::hasNormal(plainFormOf(parsed)) ? NORMAL_OF_ITS_OWN : 1;
    std::size_t statement = 0;
    // Between statements nothing opens or closes a group, so the first face after each
    // statement is the one to ask.
    bool groupOpen = false;
    for (std::size_t f = 0; f <= parsed.faceSizes.size(); ++f) {
        for (;
             statement < parsed.statements.size() && parsed.statements[statement].facesBefore == f;
             ++statement) {
            obj::SpaceFields fields(parsed.statements[statement].line);
            statements.run(fields.next(), fields);
            groupOpen = false;
        }
        if (f == parsed.faceSizes.size()) {
            break;
        }
        const uint32_t count = parsed.faceSizes[f];
        const uint32_t* faceCorners = corners;
        corners += count * stride;
        if (count < 3) {
            continue;
        }
        if (!groupOpen) {
            statements.openGroupForFace();
            groupOpen = true;
        }
        if (layout != obj::SPELLED) {
            mergeFace(faceCorners, count, 0);
        } else if (onePlainForm) {
            mergeFace(faceCorners, count, normals);
        } else {
            mergeSpelledFace(faceCorners, count);
        }
    }
}

// A face whose corners are of one plain form; SPELLED, each new vertex adds spelledNormals.
void ObjBlockReader::mergeFace(const uint32_t* corners, uint32_t count,
                               std::uint8_t spelledNormals) {
    std::size_t orderSize = 0;
    const uint32_t* order =
        orderCorners(file.positions.data(), corners, count, stride, face.polygon,
                     face.polygonTriangles, face.cornerOrder, orderSize);
    std::vector<unsigned int>& indices = model.indices;
    const bool spelled = layout == obj::SPELLED;
    const bool recordTriangle =
        layout == obj::POSITION || layout == obj::POSITION_TEX_COORD || spelled;
    for (std::size_t i = 0; i < orderSize; ++i) {
        const uint32_t corner = order[i];
        const std::size_t vertexCount = vertices.count();
        const uint32_t vertex = findOrAddVertex(corners + corner * stride);
        if (recordTriangle && vertex == vertexCount) {
            vertices.triangle.push_back(static_cast<uint32_t>(indices.size() / 3));
            if (spelled) {
                vertices.normals.push_back(spelledNormals);
            }
        }
        indices.push_back(vertex);
    }
}

// A face of any corners, as reading its corners one after another makes it: a new vertex of a
// form without a normal makes each new vertex of its triangle and the face's later ones take the
// triangle's face normal, after the normals of their own; the face normal is that of the three
// places of the triangle, where a new corner of many parts leaves the place as the triangle
// before left it.
void ObjBlockReader::mergeSpelledFace(const uint32_t* corners, uint32_t count) {
    std::size_t orderSize = 0;
    const uint32_t* order = orderCorners(file.positions.data(), corners, count, 4, face.polygon,
                                         face.polygonTriangles, face.cornerOrder, orderSize);
    std::vector<unsigned int>& indices = model.indices;
    Vector3 places[3];
    bool placeKept = false;
    const auto positionOf = [&](uint32_t entry) {
        const float* p = file.positions.data() + 3 * std::size_t{entry};
        return Vector3(p[0], p[1], p[2]);
    };
    for (std::size_t i = 0; i < orderSize; ++i) {
        const std::size_t place = i % 3;
        const uint32_t* entries = corners + order[i] * 4;
        const std::size_t vertexCount = vertices.count();
        const uint32_t vertex = findOrAddVertex(entries);
        if (vertex == vertexCount) {
            const CornerForm form = formOf(entries[3]);
            // Its own normal, or the face normal of the triangle that makes it.
            vertices.triangle.push_back(static_cast<uint32_t>(indices.size() / 3));
            vertices.normals.push_back(obj::hasNormal(form) ? NORMAL_OF_ITS_OWN : 1);
            if (form == CornerForm::POSITION_ONLY_OF_MANY) {
                placeKept = true;
            } else {
                places[place] = positionOf(entries[0]);
            }
        } else {
            places[place] = positionOf(vertices.entries[std::size_t{vertex} * 4]);
        }
        indices.push_back(vertex);
        if (place != 2) {
            continue;
        }
        if (placeKept) {
            faceNormalOverrides.emplace_back(static_cast<uint32_t>(indices.size() / 3 - 1),
                                             obj::withCanonicalNaN(ObjModel::computeFaceNormal(
                                                 places[0], places[1], places[2])));
        }
        placeKept = false;
    }
}

// Vertices at one position are chained from the last one made there; each distinct corner
// makes one, numbered in the order of first use.
uint32_t ObjBlockReader::findOrAddVertex(const uint32_t* entries) {
    const uint32_t found = findVertex(entries);
    if (found != NONE) {
        return found;
    }
    const auto vertex = static_cast<uint32_t>(vertices.count());
    vertices.next.push_back(NONE);
    vertices.entries.insert(vertices.entries.end(), entries, entries + stride);
    linkVertex(vertex, entries[0]);
    return vertex;
}

// The vertex made by a corner of these entries, or NONE.
uint32_t ObjBlockReader::findVertex(const uint32_t* entries) const {
    for (uint32_t vertex = vertices.firstAt[entries[0]]; vertex != NONE;
         vertex = vertices.next[vertex]) {
        const uint32_t* known = vertices.entries.data() + std::size_t{vertex} * stride;
        if (sameTail(known, entries, stride)) {
            return vertex;
        }
    }
    return NONE;
}

void ObjBlockReader::linkVertex(uint32_t vertex, uint32_t position) {
    vertices.next[vertex] = vertices.firstAt[position];
    vertices.firstAt[position] = vertex;
}

// The block's statements run where they stand between its faces, the indices before them
// counted but not yet written.
void ObjBlockReader::runStatements(Block& block) {
    std::vector<unsigned int>& indices = model.indices;
    const std::size_t base = indices.size();
    block.place.indexOffset = base;
    const BlockKeys& keys = block.keys;
    const std::vector<obj::Statement>& blockStatements = block.parsed.statements;
    // A face opens the default group when none is open; between statements nothing opens or
    // closes one, so the first face after each statement that makes a triangle is the one to
    // ask.
    std::size_t usesDone = 0;
    for (std::size_t s = 0; s <= blockStatements.size(); ++s) {
        const bool last = s == blockStatements.size();
        const std::size_t uses = last ? keys.triangleKeys.size() : keys.statementUses[s];
        if (uses > usesDone) {
            indices.resize(base + usesDone);
            statements.openGroupForFace();
        }
        usesDone = uses;
        indices.resize(base + usesDone);
        if (!last) {
            obj::SpaceFields fields(blockStatements[s].line);
            statements.run(fields.next(), fields);
        }
    }
}

// From this block on, faces and statements wait SPELLED, with the line of each face, for the
// whole text; a block of a plain form is parsed again for its lines. False when the file cannot
// be read again.
bool ObjBlockReader::waitFrom(Block& block) {
    ParsedBlock& parsed = block.parsed;
    if (parsed.layout != obj::SPELLED && !parsed.faceSizes.empty()) {
        if (!parseBlock(block, nullptr, true)) {
            return failRead(block.parsed.readError);
        }
        placeSpellings(block);
        resolveCorners(block);
    }
    // The block's room goes on to the next round: only its faces and statements wait.
    waiting.emplace_back();
    WaitingBlock& waitingBlock = waiting.back();
    waitingBlock.parsed.layout = parsed.layout;
    waitingBlock.parsed.triangleCorners = parsed.triangleCorners;
    waitingBlock.parsed.cornerForms = parsed.cornerForms;
    waitingBlock.parsed.cornerEntries.swap(parsed.cornerEntries);
    waitingBlock.parsed.faceSizes.swap(parsed.faceSizes);
    waitingBlock.parsed.faceLines.swap(parsed.faceLines);
    waitingBlock.parsed.statements.swap(parsed.statements);
    waitingBlock.place = block.place;
    return true;
}

// Once every line is read, each waiting block's corners must name lines of the file; then its
// faces and statements run.
bool ObjBlockReader::mergeWaiting() {
    for (WaitingBlock& block : waiting) {
        if (!checkCorners(block)) {
            return false;
        }
        takeLayout(block.parsed);
        mergeFaces(block.parsed);
    }
    waiting.clear();
    return true;
}

// The first corner, in file order, that names no line fails the read.
bool ObjBlockReader::checkCorners(const WaitingBlock& block) {
    std::size_t lines[KINDS];
    file.countLines(lines);
    const ParsedBlock& parsed = block.parsed;
    const uint32_t* corner = parsed.cornerEntries.data();
    for (std::size_t f = 0; f < parsed.faceSizes.size(); ++f) {
        for (uint32_t c = 0; c < parsed.faceSizes[f]; ++c, corner += 4) {
            const CornerForm form = formOf(corner[3]);
            const bool named = form != CornerForm::BAD && corner[0] < lines[0] &&
                               (!obj::hasTexCoord(form) || corner[1] < lines[1]) &&
                               (!obj::hasNormal(form) || corner[2] < lines[2]);
            if (!named) {
                const std::uint64_t line = block.place.lineBase + parsed.faceLines[f];
                return fail("Bad face index in " + path + " line " + std::to_string(line) + ": " +
                                cornerText(corner),
                            line);
            }
        }
    }
    return true;
}

// The text of a SPELLED corner: its own, or that of its plain form.
std::string ObjBlockReader::cornerText(const uint32_t* corner) const {
    if (corner[3] >= FIRST_SPELLING) {
        const std::string_view text = spellings.text(corner[3] - FIRST_SPELLING);
        return obj::isCountedBackKey(text) ? obj::countedBackText(text, corner) : std::string(text);
    }
    const auto form = static_cast<CornerForm>(corner[3]);
    const auto index = [&](std::size_t k) { return std::to_string(std::uint64_t{corner[k]} + 1); };
    std::string text = index(0);
    if (obj::hasTexCoord(form)) {
        text += "/" + index(1);
    }
    if (obj::hasNormal(form)) {
        text += (obj::hasTexCoord(form) ? "/" : "//") + index(2);
    }
    return text;
}

void BlockKeys::find(const ParsedBlock& parsed, const float* positions, std::size_t cornerStride) {
    entries.clear();
    firstUse.clear();
    triangleKeys.clear();
    statementUses.clear();
    table.clear();
    triangleKeys.reserve(parsed.triangleCorners);
    const std::vector<uint32_t>& corners = parsed.cornerEntries;
    const std::size_t cornerCount = cornerStride == 0 ? 0 : corners.size() / cornerStride;
    lowestPosition = parsed.largestEntry[0];
    for (std::size_t c = 0; c < cornerCount; ++c) {
        lowestPosition = std::min(lowestPosition, corners[c * cornerStride]);
    }
    const std::size_t span = std::size_t{parsed.largestEntry[0]} - lowestPosition + 1;
    chained = span <= 4 * cornerCount;
    if (chained) {
        firstKeyAt.assign(span, NONE);
        nextKey.clear();
    }
    const uint32_t* corner = corners.data();
    std::size_t statement = 0;
    for (std::size_t f = 0; f < parsed.faceSizes.size(); ++f) {
        for (;
             statement < parsed.statements.size() && parsed.statements[statement].facesBefore == f;
             ++statement) {
            statementUses.push_back(triangleKeys.size());
        }
        const uint32_t count = parsed.faceSizes[f];
        const uint32_t* faceCorners = corner;
        corner += count * cornerStride;
        if (count < 3) {
            continue;
        }
        std::size_t orderSize = 0;
        const uint32_t* order = orderCorners(positions, faceCorners, count, cornerStride, polygon,
                                             polygonTriangles, cornerOrder, orderSize);
        for (std::size_t i = 0; i < orderSize; ++i) {
            triangleKeys.push_back(findOrAdd(faceCorners + order[i] * cornerStride, cornerStride));
        }
    }
    statementUses.resize(parsed.statements.size(), triangleKeys.size());
}

// The block's number of a corner, the next one when the block has not used it yet.
uint32_t BlockKeys::findOrAdd(const uint32_t* corner, std::size_t cornerStride) {
    const uint32_t next = static_cast<uint32_t>(firstUse.size());
    if (chained) {
        uint32_t* link = &firstKeyAt[corner[0] - lowestPosition];
        while (*link != NONE) {
            const uint32_t* known = entries.data() + std::size_t{*link} * cornerStride;
            if (sameTail(known, corner, cornerStride)) {
                return *link;
            }
            link = &nextKey[*link];
        }
        *link = next;
        nextKey.push_back(NONE);
    } else {
        const auto found =
            table.findOrInsert(obj::hashEntries(corner, cornerStride), next, [&](uint32_t key) {
                const uint32_t* known = entries.data() + std::size_t{key} * cornerStride;
                return known[0] == corner[0] && sameTail(known, corner, cornerStride);
            });
        if (!found.second) {
            return found.first;
        }
    }
    entries.insert(entries.end(), corner, corner + cornerStride);
    firstUse.push_back(static_cast<uint32_t>(triangleKeys.size()));
    return next;
}

// A counting sort: each shard's count is put two places on, so that the sums before a shard
// give its start one place on, and each corner placed moves that start to the next shard's.
void BlockKeys::group(std::size_t shardCount, std::size_t cornerStride) {
    const std::size_t keyCount = firstUse.size();
    shardStart.assign(shardCount + 2, 0);
    for (std::size_t k = 0; k < keyCount; ++k) {
        ++shardStart[shardOf(entries[k * cornerStride], shardCount) + 2];
    }
    for (std::size_t s = 2; s < shardCount + 2; ++s) {
        shardStart[s] += shardStart[s - 1];
    }
    shardKeys.resize(keyCount);
    for (std::size_t k = 0; k < keyCount; ++k) {
        const std::size_t shard = shardOf(entries[k * cornerStride], shardCount);
        shardKeys[shardStart[shard + 1]++] = static_cast<uint32_t>(k);
    }
    vertex.resize(keyCount);
    origin.resize(keyCount);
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
    numbering.shardNewKeys.resize(blockCount);
    numbering.shardTables.resize(blockCount);
    numbering.newKeyCounts.resize(blockCount * blockCount);
    findSharedRanges(round);
    runOnThreads(threadCount, [&](unsigned shard) { findNewKeys(round, shard); });
    const std::size_t vertexCount = vertices.count();
    std::size_t newCount = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        round.blocks[b].place.vertexBase = vertexCount + newCount;
        for (std::size_t shard = 0; shard < blockCount; ++shard) {
            newCount += numbering.newKeyCounts[shard * blockCount + b];
        }
    }
    reserveAdvised(vertices.next, projected(vertexCount, newCount, round));
    reserveAdvised(vertices.entries, projected(vertexCount * stride, newCount * stride, round));
    touchAhead(vertices.next, vertexCount + newCount, threadCount);
    touchAhead(vertices.entries, (vertexCount + newCount) * stride, threadCount);
    vertices.next.resize(vertexCount + newCount, NONE);
    vertices.entries.resize((vertexCount + newCount) * stride);
    if (layout == obj::POSITION || layout == obj::POSITION_TEX_COORD || layout == obj::SPELLED) {
        reserveAdvised(vertices.triangle, projected(vertexCount, newCount, round));
        touchAhead(vertices.triangle, vertexCount + newCount, threadCount);
        vertices.triangle.resize(vertexCount + newCount);
    }
    if (layout == obj::SPELLED) {
        vertices.normals.resize(vertexCount + newCount);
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
    const auto widen = [](obj::PositionRange& range, const Block& block) {
        if (!block.keys.firstUse.empty()) {
            range.lowest = std::min(range.lowest, block.keys.lowestPosition);
            range.largest = std::max(range.largest, block.parsed.largestEntry[0]);
        }
    };
    obj::PositionRange named;
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        round.blocks[b].keys.namedBefore = named;
        widen(named, round.blocks[b]);
    }
    named = obj::PositionRange();
    for (std::size_t b = round.blockCount; b-- > 0;) {
        round.blocks[b].keys.namedAfter = named;
        widen(named, round.blocks[b]);
    }
}

// Each corner of the shard that no earlier round made is new, or else the same as a new one of
// an earlier block of this round: origin says which. Only corners at positions that other
// blocks of the round name too are looked up or entered in the shard's table.
void ObjBlockReader::findNewKeys(Round& round, std::size_t shard) {
    std::vector<NewKey>& shared = numbering.shardNewKeys[shard];
    HashTable& table = numbering.shardTables[shard];
    shared.clear();
    table.clear();
    const std::size_t blockCount = round.blockCount;
    for (std::size_t b = 0; b < blockCount; ++b) {
        BlockKeys& keys = round.blocks[b].keys;
        std::size_t newCount = 0;
        for (uint32_t i = keys.shardStart[shard]; i < keys.shardStart[shard + 1]; ++i) {
            const uint32_t key = keys.shardKeys[i];
            const uint32_t* entries = keys.entries.data() + std::size_t{key} * stride;
            keys.vertex[key] = findVertex(entries);
            keys.origin[key] = NONE;
            if (keys.vertex[key] != NONE) {
                continue;
            }
            const uint32_t position = entries[0];
            const uint64_t hash = obj::hashEntries(entries, stride);
            if (keys.namedBefore.holds(position)) {
                const uint32_t known = table.find(hash, [&](uint32_t n) {
                    const NewKey& first = shared[n];
                    const uint32_t* firstEntries = round.blocks[first.block].keys.entries.data() +
                                                   std::size_t{first.key} * stride;
                    return firstEntries[0] == entries[0] && sameTail(firstEntries, entries, stride);
                });
                if (known != HashTable::NONE) {
                    keys.origin[key] = known;
                    continue;
                }
            }
            keys.origin[key] = NEW_VERTEX;
            ++newCount;
            if (keys.namedAfter.holds(position)) {
                table.insert(hash, static_cast<uint32_t>(shared.size()));
                shared.push_back({static_cast<uint32_t>(b), key});
            }
        }
        numbering.newKeyCounts[shard * blockCount + b] = newCount;
    }
}

// The block's new corners take their vertices in the order of their first use.
void ObjBlockReader::numberNewKeys(Block& block) {
    const bool spelled = layout == obj::SPELLED;
    const bool recordTriangle =
        layout == obj::POSITION || layout == obj::POSITION_TEX_COORD || spelled;
    const std::uint8_t normals = obj::hasNormal(plainFormOf(block.parsed)) ? NORMAL_OF_ITS_OWN : 1;
    BlockKeys& keys = block.keys;
    auto vertex = static_cast<uint32_t>(block.place.vertexBase);
    for (std::size_t k = 0; k < keys.vertex.size(); ++k) {
        if (keys.origin[k] != NEW_VERTEX) {
            continue;
        }
        keys.vertex[k] = vertex;
        std::copy_n(keys.entries.data() + k * stride, stride,
                    vertices.entries.data() + std::size_t{vertex} * stride);
        if (recordTriangle) {
            vertices.triangle[vertex] =
                static_cast<uint32_t>((block.place.indexOffset + keys.firstUse[k]) / 3);
        }
        if (spelled) {
            vertices.normals[vertex] = normals;
        }
        ++vertex;
    }
}

// The block's corners that an earlier block made new take that block's vertex; then the block's
// indices are written at its place.
void ObjBlockReader::resolveKeys(Round& round, Block& block) {
    const std::size_t blockCount = round.blockCount;
    BlockKeys& keys = block.keys;
    for (std::size_t k = 0; k < keys.vertex.size(); ++k) {
        if (keys.vertex[k] != NONE) {
            continue;
        }
        const uint32_t* entries = keys.entries.data() + k * stride;
        const NewKey& first =
            numbering.shardNewKeys[shardOf(entries[0], blockCount)][keys.origin[k]];
        keys.vertex[k] = round.blocks[first.block].keys.vertex[first.key];
    }
    unsigned int* out = model.indices.data() + block.place.indexOffset;
    const uint32_t* keyVertex = keys.vertex.data();
    for (const uint32_t key : keys.triangleKeys) {
        *out++ = keyVertex[key];
    }
}

void ObjBlockReader::linkNewKeys(const Round& round, std::size_t shard) {
    for (std::size_t b = 0; b < round.blockCount; ++b) {
        const BlockKeys& keys = round.blocks[b].keys;
        for (uint32_t i = keys.shardStart[shard]; i < keys.shardStart[shard + 1]; ++i) {
            const uint32_t key = keys.shardKeys[i];
            if (keys.origin[key] == NEW_VERTEX) {
                linkVertex(keys.vertex[key], keys.entries[std::size_t{key} * stride]);
            }
        }
    }
}

}  // namespace camview::detail
