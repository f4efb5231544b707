// Parses one block of OBJ lines into its own lists (or the file's), its faces' corner entries and
// its group and material statements, without knowledge of the blocks before it.
#include <cstring>

#include "camview/model/number_parser.h"
#include "camview/model/obj_block_reader.h"
#include "camview/model/obj_lines.h"

namespace camview::detail {

namespace {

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

}  // namespace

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

bool ObjBlockReader::Block::skipMark() {
    const obj::TextStart start = obj::classifyTextStart(text);
    if (start == obj::TextStart::UTF8_MARK) {
        text.remove_prefix(obj::UTF8_MARK_SIZE);
    }
    return start != obj::TextStart::UTF16;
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

}  // namespace camview::detail
