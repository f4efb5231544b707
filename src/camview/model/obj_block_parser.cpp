// Parses one block of OBJ lines into its own lists (or the file's), its faces' corner entries and
// its group and material statements, without knowledge of the blocks before it; a block of a
// regular file first reads its own lines.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "camview/model/large_arrays.h"
#include "camview/model/number_parser.h"
#include "camview/model/obj_block.h"
#include "camview/model/obj_lines.h"
#include "camview/text/text_start.h"

namespace camview::detail {

namespace obj {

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
// the position after the line's line feed; null when the line is spelled otherwise or continues
// on the next.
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
    if (found == nullptr) {
        return nullptr;
    }
    // Fields that hold a NUL byte are for the line's general reading to refuse, a line that
    // continues for it to join.
    const auto* feed = static_cast<const char*>(found);
    const auto length = static_cast<std::size_t>(feed - p);
    if (continuesLine(p, length)) {
        return nullptr;
    }
    return std::memchr(p, '\0', length) == nullptr ? feed + 1 : nullptr;
}

// What follows a corner's position index and its first slash: "t", "/n" or "t/n", into the
// entries of the corner's plain form. Sets the form; null when an index is not plain.
const char* readCornerTail(const char* p, const char* end, uint32_t* entries, Layout& form) {
    if (p != end && *p == '/') {
        form = POSITION_NORMAL;
        return readPlainEntry(p + 1, end, entries[1]);
    }
    form = POSITION_TEX_COORD;
    p = readPlainEntry(p, end, entries[1]);
    if (p != nullptr && p != end && *p == '/') {
        form = ALL_THREE;
        p = readPlainEntry(p + 1, end, entries[2]);
    }
    return p;
}

// A corner of plain form from p: the position after it and its entries; null when its indices
// are not plain.
const char* readPlainCorner(const char* p, const char* end, uint32_t* entries, Layout& form) {
    p = readPlainEntry(p, end, entries[0]);
    form = POSITION;
    if (p != nullptr && p != end && *p == '/') {
        p = readCornerTail(p + 1, end, entries, form);
    }
    return p;
}

// An index of plain digits, or a "-" and plain digits counting back from the linesAbove lines
// above the face: its entry (relative to the lines above, as a 32-bit signed value) and whether
// it counts back; null when it is neither.
const char* readSignedEntry(const char* p, const char* end, std::size_t linesAbove, uint32_t& entry,
                            bool& countsBack) {
    countsBack = p != end && *p == '-';
    if (!countsBack) {
        return readPlainEntry(p, end, entry);
    }
    uint32_t back = 0;
    p = readPlainIndex(p + 1, end, back);
    entry = static_cast<uint32_t>(static_cast<std::int64_t>(linesAbove) - back);
    return p;
}

// Reads a corner of plain form from p: an index, then "/" and one, "//" and one, or "/", one,
// "/" and one; read(p, kind) reads an index naming a line of that kind and returns the position
// after it, null when there is none. Returns the position after the corner, null when an index
// is missing.
template <typename ReadIndex>
const char* readCornerForm(const char* p, const char* end, CornerForm& form, ReadIndex read) {
    form = CornerForm::POSITION;
    p = read(p, 0);
    if (p == nullptr || p == end || *p != '/') {
        return p;
    }
    ++p;
    if (p != end && *p == '/') {
        form = CornerForm::POSITION_NORMAL;
        return read(p + 1, 2);
    }
    form = CornerForm::POSITION_TEX_COORD;
    p = read(p, 1);
    if (p == nullptr || p == end || *p != '/') {
        return p;
    }
    form = CornerForm::ALL_THREE;
    return read(p + 1, 2);
}

// A corner of the given form whose indices in countingBack (bit k for kind k) count back from
// linesAbove.
CountedBackCorner countedBack(CornerForm form, unsigned countingBack,
                              const std::size_t linesAbove[KINDS]) {
    CountedBackCorner corner;
    corner.spelling = {form, static_cast<std::uint8_t>(countingBack)};
    for (std::size_t k = 0; k < KINDS; ++k) {
        corner.linesAbove[k] =
            (countingBack & (1U << k)) != 0 ? static_cast<uint32_t>(linesAbove[k]) : 0;
    }
    return corner;
}

// A whole corner text of plain form whose indices are read by readSignedEntry, into the three
// entries by kind; false when it is spelled otherwise.
bool readCountedBackCorner(std::string_view text, const std::size_t linesAbove[KINDS],
                           uint32_t* entries, CountedBackCorner& corner) {
    const char* end = text.data() + text.size();
    unsigned countingBack = 0;
    entries[0] = entries[1] = entries[2] = 0;
    CornerForm form = CornerForm::POSITION;
    const char* after =
        readCornerForm(text.data(), end, form, [&](const char* p, std::size_t kind) {
            bool back = false;
            p = readSignedEntry(p, end, linesAbove[kind], entries[kind], back);
            countingBack |= back ? 1U << kind : 0U;
            return p;
        });
    if (after != end) {
        return false;
    }
    corner = countedBack(form, countingBack, linesAbove);
    return true;
}

// A corner of the given plain form spelled "p", "p/t", "p//n" or "p/t/n" where at least
// SHORT_READ_BYTES follow each index; the position after it, null when it is spelled otherwise.
const char* readShortCorner(const char* p, Layout form, uint32_t* entries) {
    p = readShortEntry(p, entries[0]);
    if (p == nullptr || form == POSITION) {
        return p;
    }
    if (*p != '/') {
        return nullptr;
    }
    ++p;
    if (form == POSITION_NORMAL) {
        return *p == '/' ? readShortEntry(p + 1, entries[1]) : nullptr;
    }
    p = readShortEntry(p, entries[1]);
    if (p == nullptr || form == POSITION_TEX_COORD) {
        return p;
    }
    return *p == '/' ? readShortEntry(p + 1, entries[2]) : nullptr;
}

// Reads up to `count` bytes at `offset` into `data`, fewer only at the end of the file; false on
// a read error.
bool readAt(int file, std::uint64_t offset, char* data, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t n = pread(file, data + got, count - got, static_cast<off_t>(offset + got));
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

// Parses lines into a parsed block, its corners in the block's plain form until a face is not
// (which stops the parse) or SPELLED from the start.
class BlockParser {
  public:
    BlockParser(ParsedBlock& target, Lists* fileLists, const ParseSettings& settings)
        : parsed(target), lineLimit(settings.lineLimit), valuesAsWritten(settings.valuesAsWritten) {
        parsed.clear();
        parsed.lists = fileLists != nullptr ? fileLists : &parsed.ownLists;
        parsed.lists->countLines(parsed.listStart);
        if (settings.spelled) {
            parsed.layout = SPELLED;
            parsed.kindsNamed = 0;
        }
    }

    // Parses whole lines; at the text's start, a UTF-8 mark is skipped and UTF-16 text stops the
    // parse.
    void parseLines(std::string_view lines, bool atTextStart);
    bool stopped() const {
        return parsed.utf16 || parsed.needsSpelling || parsed.nulLine > 0 || parsed.longLine > 0;
    }

  private:
    const char* parsePlainLine(const char* line, const char* end);
    const char* parsePlainFace(const char* p, const char* end);
    const char* parseAnyLine(const char* line, const char* end);
    bool acceptText(const char* line, std::size_t length);
    const char* parseContinuedLine(const char* line, const char* end);
    void parseLine(std::string_view line);
    void parseFace(std::string_view corners);
    void parseSpelledFace(std::string_view corners);
    const char* parsePlainSpelledFace(const char* p, const char* end);
    void addSpelledFace(uint32_t count);
    void spellCorner(std::string_view text, uint32_t* entries);
    uint32_t numberCountedBack(const CountedBackCorner& counted);
    bool addCorner(const uint32_t* entries, Layout form);
    void addFace(const uint32_t* entries, uint32_t count);

    ParsedBlock& parsed;
    std::size_t lineLimit;
    bool valuesAsWritten;  // normals and texture coordinates kept as the file writes them
    std::vector<uint32_t> faceEntries;  // those of the face being read field by field
    std::string joinedLine;             // a line that continues, joined with the lines it takes
    CountedBackCorner lastCounted;
    uint32_t lastCountedNumber = UINT32_MAX;
};

void BlockParser::parseLines(std::string_view lines, bool atTextStart) {
    if (atTextStart) {
        const TextStart start = classifyTextStart(lines);
        if (start == TextStart::UTF16) {
            parsed.utf16 = true;
            return;
        }
        if (start == TextStart::UTF8_MARK) {
            lines.remove_prefix(UTF8_MARK.size());
        }
    }
    const char* p = lines.data();
    const char* end = p + lines.size();
    while (p != end && !stopped()) {
        ++parsed.lineCount;
        const char* next = parsePlainLine(p, end);
        p = next != nullptr ? next : parseAnyLine(p, end);
    }
}

// The lines exporters write most, "v", "vn", "vt" and faces of the block's plain form, in their
// plainest spelling, read in one pass from where the line starts. Returns the position after
// the line; null, with nothing added, when the line is spelled otherwise or stands so near the
// block's end that the short reads might look past it: parseAnyLine then reads it.
const char* BlockParser::parsePlainLine(const char* line, const char* end) {
    // A keyword of up to three bytes, three numbers, each shorter than SHORT_READ_BYTES and read
    // within that many bytes from its start, and a line feed after a carriage return.
    constexpr std::size_t PLAIN_LINE_BYTES = 3 + 3 * SHORT_READ_BYTES + 1;
    if (static_cast<std::size_t>(end - line) < PLAIN_LINE_BYTES) {
        return nullptr;
    }
    if (line[0] == 'f') {
        if (line[1] != ' ' || parsed.layout == NO_LAYOUT) {
            return nullptr;
        }
        return parsed.layout == SPELLED ? parsePlainSpelledFace(line + 2, end)
                                        : parsePlainFace(line + 2, end);
    }
    if (line[0] != 'v') {
        return nullptr;
    }
    float values[3];
    const char* next = nullptr;
    Lists& lists = *parsed.lists;
    // A line ends with its line feed, after a carriage return or not; a longer one than the
    // limit is for the general reading to refuse.
    const auto withinLimit = [&](const char* after) {
        if (after == nullptr) {
            return false;
        }
        const auto length = static_cast<std::size_t>(after - 1 - line);
        return length - (after[-2] == '\r' ? 1 : 0) <= lineLimit;
    };
    if (line[1] == ' ') {
        next = readLineFloats(line + 2, end, values, 3);
        if (!withinLimit(next)) {
            return nullptr;
        }
        appendPosition(Vector3(values[0], values[1], values[2]), lists.positions);
        return next;
    }
    if (line[2] != ' ') {
        return nullptr;
    }
    if (line[1] == 'n') {
        next = readLineFloats(line + 3, end, values, 3);
        if (!withinLimit(next)) {
            return nullptr;
        }
        appendNormal(Vector3(values[0], values[1], values[2]), lists.normals, valuesAsWritten);
    } else if (line[1] == 't') {
        next = readLineFloats(line + 3, end, values, 2);
        if (!withinLimit(next)) {
            return nullptr;
        }
        appendTexCoord(values[0], values[1], lists.texCoords, valuesAsWritten);
    }
    return next;
}

// A face of the block's form whose corners are separated by single spaces, of three up to
// PLAIN_FACE_CORNERS corners.
const char* BlockParser::parsePlainFace(const char* p, const char* end) {
    // Three indices, each shorter than SHORT_READ_BYTES and read within that many bytes from its
    // start, and a line feed after a carriage return.
    constexpr std::size_t PLAIN_CORNER_BYTES = 3 * SHORT_READ_BYTES + 1;
    constexpr uint32_t PLAIN_FACE_CORNERS = 32;
    const Layout form = parsed.layout;
    const std::size_t cornerStride = STRIDE[form];
    const char* line = p - 2;
    uint32_t entries[3 * PLAIN_FACE_CORNERS];
    uint32_t count = 0;
    for (;;) {
        if (count == PLAIN_FACE_CORNERS || static_cast<std::size_t>(end - p) < PLAIN_CORNER_BYTES) {
            return nullptr;
        }
        p = readShortCorner(p, form, entries + count * cornerStride);
        if (p == nullptr) {
            return nullptr;
        }
        ++count;
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* next = *p == '\n' ? p + 1 : *p == '\r' && p[1] == '\n' ? p + 2 : nullptr;
        if (next == nullptr || count < 3 || static_cast<std::size_t>(p - line) > lineLimit) {
            return nullptr;
        }
        addFace(entries, count);
        return next;
    }
}

// SPELLED, a face of three or more corners separated by single spaces, each of a plain form
// whose indices are plain digits, some of them after a "-": the lines above are counted once for
// the face.
const char* BlockParser::parsePlainSpelledFace(const char* p, const char* end) {
    // Three indices, each with its sign shorter than SHORT_READ_BYTES + 1 and read within that
    // many bytes from its start, two slashes, and a line feed after a carriage return.
    constexpr std::size_t PLAIN_CORNER_BYTES = 3 * (SHORT_READ_BYTES + 1) + 4;
    const char* line = p - 2;
    std::size_t linesAbove[KINDS];
    parsed.lists->countLines(linesAbove);
    // The corners go straight to the block's, and are taken back when the face is not plain.
    std::vector<uint32_t>& corners = parsed.cornerEntries;
    const std::size_t faceStart = corners.size();
    const auto notPlain = [&] {
        corners.resize(faceStart);
        return nullptr;
    };
    uint32_t count = 0;
    for (;;) {
        if (static_cast<std::size_t>(end - p) < PLAIN_CORNER_BYTES) {
            return notPlain();
        }
        uint32_t entries[4] = {0, 0, 0, 0};
        unsigned countingBack = 0;
        CornerForm form = CornerForm::POSITION;
        p = readCornerForm(p, end, form, [&](const char* at, std::size_t kind) -> const char* {
            if (*at != '-') {
                return readShortEntry(at, entries[kind]);
            }
            uint32_t back = 0;
            at = readShortIndex(at + 1, back);
            entries[kind] =
                static_cast<uint32_t>(static_cast<std::int64_t>(linesAbove[kind]) - back);
            countingBack |= 1U << kind;
            return at;
        });
        if (p == nullptr || (*p != ' ' && *p != '\n' && *p != '\r')) {
            return notPlain();
        }
        entries[3] =
            countingBack == 0
                ? static_cast<uint32_t>(form)
                : FIRST_SPELLING + numberCountedBack(countedBack(form, countingBack, linesAbove));
        parsed.cornerForms |= 1U << static_cast<unsigned>(form);
        for (const uint32_t entry : entries) {
            corners.push_back(entry);
        }
        ++count;
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* next = *p == '\n' ? p + 1 : p[1] == '\n' ? p + 2 : nullptr;
        if (next == nullptr || count < 3 || static_cast<std::size_t>(p - line) > lineLimit) {
            return notPlain();
        }
        parsed.faceSizes.push_back(count);
        parsed.faceLines.push_back(static_cast<uint32_t>(parsed.lineCount));
        parsed.triangleCorners += 3 * (std::size_t{count} - 2);
        return next;
    }
}

// Any line, through its fields. Returns the position after the line.
const char* BlockParser::parseAnyLine(const char* line, const char* end) {
    const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* lineEnd = found == nullptr ? end : static_cast<const char*>(found);
    const char* next = found == nullptr ? end : lineEnd + 1;
    if (found != nullptr && lineEnd > line && lineEnd[-1] == '\r') {
        --lineEnd;
    }
    if (lineEnd > line && lineEnd[-1] == '\\') {
        return parseContinuedLine(line, end);
    }
    if (!acceptText(line, static_cast<std::size_t>(lineEnd - line))) {
        return next;
    }
    parseLine(std::string_view(line, static_cast<std::size_t>(lineEnd - line)));
    return next;
}

// A NUL byte within the limit's bytes, then a line past the limit, is not OBJ text: false then,
// with the line of the NUL byte, or where the long one starts, kept. length counts the bytes
// from the line's start to its end, the backslashes and line breaks within it included.
bool BlockParser::acceptText(const char* line, std::size_t length) {
    const void* nul = std::memchr(line, '\0', std::min(length, lineLimit));
    if (nul != nullptr) {
        const auto before = static_cast<std::size_t>(static_cast<const char*>(nul) - line);
        parsed.nulLine =
            parsed.lineCount + static_cast<std::size_t>(std::count(line, line + before, '\n'));
        return false;
    }
    if (length > lineLimit) {
        parsed.longLine = parsed.lineCount;
        return false;
    }
    return true;
}

// A line that ends in a backslash goes on with the next line, and so on while each ends in one:
// every backslash with the line break after it reads as a space, and a backslash that ends the
// text as one too. The joined line is parsed as one line of the number where it starts, and the
// lines after it keep their own numbers. Returns the position after the last line it joined.
const char* BlockParser::parseContinuedLine(const char* line, const char* end) {
    joinedLine.clear();
    std::size_t joinedBreaks = 0;
    const char* piece = line;
    const char* lastEnd = end;
    const char* next = end;
    for (;;) {
        const void* found = std::memchr(piece, '\n', static_cast<std::size_t>(end - piece));
        const char* pieceEnd = found == nullptr ? end : static_cast<const char*>(found);
        if (found != nullptr && pieceEnd > piece && pieceEnd[-1] == '\r') {
            --pieceEnd;
        }
        if (pieceEnd == piece || pieceEnd[-1] != '\\') {
            joinedLine.append(piece, pieceEnd);
            lastEnd = pieceEnd;
            next = found == nullptr ? end : static_cast<const char*>(found) + 1;
            break;
        }
        joinedLine.append(piece, pieceEnd - 1);
        joinedLine.push_back(' ');
        if (found == nullptr) {
            break;
        }
        ++joinedBreaks;
        piece = static_cast<const char*>(found) + 1;
    }
    if (acceptText(line, static_cast<std::size_t>(lastEnd - line))) {
        parseLine(joinedLine);
    }
    parsed.lineCount += joinedBreaks;
    return next;
}

void BlockParser::parseLine(std::string_view line) {
    Lists& lists = *parsed.lists;
    switch (classifyLine(line)) {
        case LineKind::VERTEX:
            appendPosition(line, lists.positions);
            return;
        case LineKind::NORMAL:
            appendNormal(line, lists.normals, valuesAsWritten);
            return;
        case LineKind::TEX_COORD:
            appendTexCoord(line, lists.texCoords, valuesAsWritten);
            return;
        case LineKind::IGNORED:
            return;
        case LineKind::STATEMENT:
            break;
    }
    SpaceFields fields(line);
    const std::string_view keyword = fields.next();
    if (keyword == "f") {
        parseFace(fields.rest());
    } else if (isGroupOrMaterialKeyword(keyword)) {
        parsed.statements.push_back({parsed.faceSizes.size(), std::string(line)});
    }
}

// The corners of one face separated by runs of spaces, each of the block's one plain form; any
// other face makes the block parse again SPELLED.
void BlockParser::parseFace(std::string_view corners) {
    if (parsed.layout == SPELLED) {
        parseSpelledFace(corners);
        return;
    }
    const char* p = corners.data();
    const char* end = p + corners.size();
    faceEntries.clear();
    uint32_t count = 0;
    while (p != end) {
        uint32_t entries[3];
        Layout form = POSITION;
        p = readPlainCorner(p, end, entries, form);
        if (p == nullptr || (p != end && *p != ' ') || !addCorner(entries, form)) {
            parsed.needsSpelling = true;
            return;
        }
        ++count;
        while (p != end && *p == ' ') {
            ++p;
        }
    }
    if (count > 0) {
        addFace(faceEntries.data(), count);
    }
}

// Appends a corner's entries to the face being read; false when its form is not the block's.
bool BlockParser::addCorner(const uint32_t* entries, Layout form) {
    if (parsed.layout != form) {
        if (parsed.layout != NO_LAYOUT) {
            return false;
        }
        parsed.layout = form;
        parsed.cornerForms = 1U << form;
        const CornerForm cornerForm = static_cast<CornerForm>(form);
        parsed.kindsNamed =
            1U | (hasTexCoord(cornerForm) ? 2U : 0U) | (hasNormal(cornerForm) ? 4U : 0U);
    }
    faceEntries.insert(faceEntries.end(), entries, entries + STRIDE[form]);
    return true;
}

// Appends a face of `count` corners of the block's plain form, given by their entries.
void BlockParser::addFace(const uint32_t* entries, uint32_t count) {
    const Layout form = parsed.layout;
    const std::size_t cornerStride = STRIDE[form];
    parsed.cornerEntries.insert(parsed.cornerEntries.end(), entries,
                                entries + count * cornerStride);
    parsed.faceSizes.push_back(count);
    parsed.triangleCorners += count < 3 ? 0 : 3 * (std::size_t{count} - 2);
    const bool texCoord = form == POSITION_TEX_COORD || form == ALL_THREE;
    const bool normal = form == POSITION_NORMAL || form == ALL_THREE;
    uint32_t* largest = parsed.largestEntry;
    for (const uint32_t* corner = entries; corner != entries + count * cornerStride;
         corner += cornerStride) {
        largest[0] = std::max(largest[0], corner[0]);
        if (texCoord) {
            largest[1] = std::max(largest[1], corner[1]);
        }
        if (normal) {
            largest[2] = std::max(largest[2], corner[cornerStride - 1]);
        }
    }
}

// A face of any corners, each kept with its spelling, with the line it stands on.
void BlockParser::parseSpelledFace(std::string_view corners) {
    SpaceFields fields(corners);
    faceEntries.clear();
    uint32_t count = 0;
    for (std::string_view text = fields.next(); !text.empty(); text = fields.next()) {
        uint32_t entries[4];
        spellCorner(text, entries);
        faceEntries.insert(faceEntries.end(), entries, entries + 4);
        ++count;
    }
    // A face without corners names no line and makes nothing.
    if (count > 0) {
        addSpelledFace(count);
    }
}

// Appends the face read into faceEntries, with the line it stands on.
void BlockParser::addSpelledFace(uint32_t count) {
    parsed.cornerEntries.insert(parsed.cornerEntries.end(), faceEntries.begin(), faceEntries.end());
    parsed.faceSizes.push_back(count);
    parsed.faceLines.push_back(static_cast<uint32_t>(parsed.lineCount));
    parsed.triangleCorners += count < 3 ? 0 : 3 * (std::size_t{count} - 2);
}

// A corner's three entries and its spelling: its plain form when it is spelled plainly, else
// the block's number of its text.
void BlockParser::spellCorner(std::string_view text, uint32_t* entries) {
    const char* end = text.data() + text.size();
    uint32_t plain[3];
    Layout form = POSITION;
    if (readPlainCorner(text.data(), end, plain, form) == end) {
        const CornerForm cornerForm = static_cast<CornerForm>(form);
        entries[0] = plain[0];
        entries[1] = hasTexCoord(cornerForm) ? plain[1] : 0;
        entries[2] = form == POSITION_NORMAL ? plain[1] : form == ALL_THREE ? plain[2] : 0;
        entries[3] = static_cast<uint32_t>(form);
        parsed.cornerForms |= 1U << form;
        return;
    }
    std::size_t linesAbove[KINDS];
    parsed.lists->countLines(linesAbove);
    CountedBackCorner counted;
    if (readCountedBackCorner(text, linesAbove, entries, counted)) {
        entries[3] = FIRST_SPELLING + numberCountedBack(counted);
        parsed.cornerForms |= 1U << static_cast<unsigned>(counted.spelling.form);
        return;
    }
    const CornerSpelling spelling = readCorner(text, linesAbove, entries);
    entries[3] = FIRST_SPELLING + parsed.spellings.numberOf(text, spelling);
    parsed.cornerForms |= 1U << static_cast<unsigned>(spelling.form);
}

// Faces between the same lines give their counted-back corners the same lines above: the last
// number is kept.
uint32_t BlockParser::numberCountedBack(const CountedBackCorner& counted) {
    const bool same = counted.spelling.form == lastCounted.spelling.form &&
                      counted.spelling.countsBack == lastCounted.spelling.countsBack &&
                      std::equal(std::begin(counted.linesAbove), std::end(counted.linesAbove),
                                 std::begin(lastCounted.linesAbove));
    if (!same || lastCountedNumber == UINT32_MAX) {
        char room[COUNTED_BACK_KEY_SIZE];
        lastCountedNumber =
            parsed.spellings.numberOf(countedBackKey(counted, room), counted.spelling);
        lastCounted = counted;
    }
    return lastCountedNumber;
}

// A line starts at the file's first byte and after each line feed that ends a line which does
// not continue; the bytes from the one before fileStart on are read in small pieces, lines being
// short, each with the two bytes before it that tell whether its line feeds end such a line,
// until one tells where the first line starts: lineStart is fileEnd when no line starts in the
// range. False when the file cannot be read.
bool findFirstLine(const BlockText& source, int file, std::uint64_t& lineStart) {
    lineStart = source.fileStart;
    if (source.fileStart == 0) {
        return true;
    }
    constexpr std::size_t PIECE = 4096;
    constexpr std::size_t CONTEXT = 2;
    char bytes[CONTEXT + PIECE];
    for (std::uint64_t offset = source.fileStart - 1; offset < source.fileEnd - 1;
         offset += PIECE) {
        const auto before = static_cast<std::size_t>(std::min<std::uint64_t>(CONTEXT, offset));
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(PIECE, source.fileEnd - 1 - offset));
        std::size_t got = 0;
        if (!readAt(file, offset - before, bytes, before + wanted, got)) {
            return false;
        }
        const std::size_t feed = findLineEnd(std::string_view(bytes, got), before);
        if (feed != std::string_view::npos) {
            lineStart = offset - before + feed + 1;
            return true;
        }
        if (got < before + wanted) {
            break;
        }
    }
    lineStart = source.fileEnd;
    return true;
}

// The lines that start in [fileStart, fileEnd), the last one running on to its line feed or the
// end of the file, are read a chunk at a time into the block's room, and each chunk's whole
// lines parsed while they are in the cache; a line that a chunk cuts is carried to the start of
// the room, which grows for a line longer than it.
bool readAndParse(Block& block, const ParseSettings& settings) {
    const int file = settings.file;
    BlockParser parser(block.parsed, nullptr, settings);
    BlockText& source = block.source;
    std::uint64_t offset = 0;  // of the room's first byte
    if (!findFirstLine(source, file, offset)) {
        return false;
    }
    TextBuffer& buffer = source.buffer;
    buffer.grow(settings.chunkBytes, 0);
    const std::uint64_t lastByte = source.fileEnd - 1;
    std::size_t kept = 0;
    while (offset <= lastByte && !parser.stopped()) {
        std::size_t got = 0;
        if (!readAt(file, offset + kept, buffer.bytes.get() + kept, buffer.capacity - kept, got)) {
            return false;
        }
        const bool atTextStart = offset == 0;
        const std::size_t filled = kept + got;
        char* data = buffer.bytes.get();
        const auto searchFrom =
            static_cast<std::size_t>(std::min<std::uint64_t>(filled, lastByte - offset));
        const std::size_t lastFeed = findLineEnd(std::string_view(data, filled), searchFrom);
        if (lastFeed != std::string_view::npos || filled < buffer.capacity) {
            const std::size_t end = lastFeed != std::string_view::npos ? lastFeed + 1 : filled;
            parser.parseLines(std::string_view(data, end), atTextStart);
            return true;
        }
        const std::size_t feed = findLastLineEnd(data, 0, filled);
        const std::size_t cut = feed != std::string_view::npos ? feed + 1 : 0;
        // A line that fills the room is read no further than it takes to tell that it holds a
        // NUL byte or is longer than the limit: its start is then parsed as the block's last.
        const std::size_t cutLine = cut == 0 ? cutLongLine(data, filled, settings.lineLimit) : 0;
        if (cutLine > 0) {
            parser.parseLines(std::string_view(data, cutLine), atTextStart);
            return true;
        }
        parser.parseLines(std::string_view(data, cut), atTextStart && cut > 0);
        kept = filled - cut;
        std::memmove(data, data + cut, kept);
        offset += cut;
        if (kept == buffer.capacity) {
            buffer.grow(2 * buffer.capacity, kept);
        }
    }
    return true;
}

// Takes the lines of a parse that stopped back out of the lists it filled.
void takeBackLines(ParsedBlock& parsed) {
    Lists& lists = *parsed.lists;
    lists.positions.resize(3 * parsed.listStart[0]);
    lists.texCoords.resize(2 * parsed.listStart[1]);
    lists.normals.resize(3 * parsed.listStart[2]);
}

}  // namespace

void ParsedBlock::clear() {
    ownLists.positions.clear();
    ownLists.normals.clear();
    ownLists.texCoords.clear();
    lineCount = 0;
    layout = NO_LAYOUT;
    cornerEntries.clear();
    faceSizes.clear();
    faceLines.clear();
    triangleCorners = 0;
    statements.clear();
    spellings.clear();
    cornerForms = 0;
    std::fill(std::begin(largestEntry), std::end(largestEntry), 0);
    kindsNamed = 0;
    utf16 = false;
    needsSpelling = false;
}

bool parseBlock(Block& block, ParseSettings settings) {
    for (;;) {
        if (settings.file >= 0) {
            if (!readAndParse(block, settings)) {
                return false;
            }
        } else {
            BlockParser parser(block.parsed, settings.fileLists, settings);
            parser.parseLines(block.source.text, block.source.startsText);
        }
        if (!block.parsed.needsSpelling) {
            return true;
        }
        takeBackLines(block.parsed);
        settings.spelled = true;
    }
}

std::size_t cutLongLine(const char* line, std::size_t size, std::size_t lineLimit) {
    const void* nul = std::memchr(line, '\0', std::min(size, lineLimit));
    if (nul != nullptr) {
        return static_cast<std::size_t>(static_cast<const char*>(nul) - line) + 1;
    }
    return size > lineLimit ? lineLimit + 1 : 0;
}

// Text read from a file is touched first by the thread that reads it, on huge pages where the
// system gives them.
void TextBuffer::grow(std::size_t size, std::size_t kept) {
    if (size <= capacity) {
        return;
    }
    std::unique_ptr<char[]> larger = uninitialisedArray<char>(size);
    if (kept > 0) {
        std::memcpy(larger.get(), bytes.get(), kept);
    }
    bytes = std::move(larger);
    capacity = size;
}

}  // namespace obj

}  // namespace camview::detail
