// Reads Wavefront OBJ text into an ObjModel: the entry points, which try the block reader first,
// and the line-by-line reader that takes every text: positions, normals and texture coordinates,
// faces cut into triangles with one model vertex per distinct corner, groups and materials.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camview/model/corner_table.h"
#include "camview/model/number_parser.h"
#include "camview/model/obj_block_reader.h"
#include "camview/model/obj_lines.h"
#include "camview/model/obj_model.h"
#include "camview/model/obj_statements.h"
#include "camview/model/parallel.h"

namespace camview::detail {

using obj::SpaceFields;

namespace {

// The corner forms, by the number of non-empty "/"-separated parts and whether "//" occurs.
enum class CornerForm {
    POSITION,
    POSITION_TEX_COORD,
    POSITION_NORMAL,
    POSITION_TEX_COORD_NORMAL,
    POSITION_ONLY_OF_MANY
};

struct FaceCorner {
    std::string_view text;
    // The corner-table key: the text itself, or for a relative corner the entries it resolved to
    // followed by the text, so that the same text naming other lines makes another vertex.
    std::string_view key;
    uint64_t hash = 0;
    int vertex = -1;        // the model vertex made for this corner, once known
    bool relative = false;  // the text holds a "-": an index may count back from this line
    CornerForm form = CornerForm::POSITION;
    size_t position = 0;  // resolved 0-based entries of the file's lists
    size_t texCoord = 0;
    size_t normal = 0;
};

// How many lines of each kind stand before a statement line: its negative indices count back
// from these.
struct ListCounts {
    size_t positions = 0;
    size_t normals = 0;
    size_t texCoords = 0;
};

// The parts of a corner text between its "/" characters, empty parts dropped.
struct CornerParts {
    std::string_view part[3];
    int count = 0;  // counts every non-empty part, also beyond the third
};

CornerParts splitCorner(std::string_view text) {
    CornerParts parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            slash = text.size();
        }
        if (slash > start) {
            if (parts.count < 3) {
                parts.part[parts.count] = text.substr(start, slash - start);
            }
            ++parts.count;
        }
        start = slash + 1;
    }
    return parts;
}

const size_t READ_CHUNK = size_t{1} << 20;

// A NUL byte and three 32-bit entries before the text of a relative corner's key.
const size_t RELATIVE_PREFIX_SIZE = 1 + 3 * sizeof(uint32_t);

}  // namespace

// The line-by-line reader, for any text; its working data: the file's lists, the corner map and the
// statements that wait for lines further down the file. Faces are resolved as soon as every index
// they use names a line already read; from the first face whose positive index names a later line,
// that statement and all after it wait until the whole text is read, so statements always take
// effect in file order. A negative index counts back from the lines read before its face, so it
// never waits.
class ObjReader {
  public:
    ObjReader(ObjModel& target, std::string filePath)
        : model(target), statements(target), path(std::move(filePath)) {}

    static bool readFileInto(ObjModel& target, const char* name);
    static bool readTextInto(ObjModel& target, std::string_view text, const char* name);

    bool readText(std::string_view text);
    bool readFile(std::FILE* file);
    bool rejectUtf16();
    const std::string& failure() const { return failureMessage; }

  private:
    size_t consumeLines(const char* data, size_t size, size_t scanFrom, bool atEnd);
    void parseLine(std::string_view line);
    ListCounts listCounts() const;
    bool parseElementLine(std::string_view line, uint64_t lineNumber, const ListCounts& before,
                          bool listsComplete);
    void deferLine(std::string_view line, uint64_t lineNumber, const ListCounts& before);
    bool parseDeferredLines();
    bool parseFaceLine(SpaceFields& fields, std::string_view line, uint64_t lineNumber,
                       const ListCounts& before, bool listsComplete);
    bool resolveCorner(FaceCorner& corner, const ListCounts& before) const;
    void keyRelativeCorners();
    void triangulate();
    void parseFace();
    void makeVertex(const FaceCorner& corner, Vector3& slotPosition, bool& missingNormal);
    bool fail(const std::string& message);
    static ObjModel emptyModelFor(const ObjModel& target, const std::string& path);
    static std::size_t readThreads(const ObjModel& target);
    bool finishInto(ObjModel& target, ObjModel& loaded, bool ok) const;

    struct DeferredLine {
        size_t offset;
        size_t length;
        uint64_t lineNumber;
        ListCounts before;
    };

    ObjModel& model;
    ObjStatements statements;
    std::string path;
    std::string failureMessage;
    uint64_t lineNumber = 0;
    std::vector<float> fileVertices;
    std::vector<float> fileNormals;
    std::vector<float> fileTexCoords;
    CornerTable vertexMap;
    std::vector<FaceCorner> corners;    // the corners of the face being read
    std::string relativeKeys;           // the keys of its relative corners, one after another
    std::vector<uint32_t> cornerOrder;  // three corners per triangle, as positions in corners
    std::vector<Vector3> polygon;       // the corner positions of a face of four or more corners
    std::vector<uint32_t> polygonTriangles;
    bool deferring = false;
    std::string deferredText;
    std::vector<DeferredLine> deferredLines;
};

// The threads of a read: the model's setting, or every core the process may run on.
std::size_t ObjReader::readThreads(const ObjModel& target) {
    if (target.threadCount > 0) {
        return static_cast<std::size_t>(target.threadCount);
    }
    return availableCores();
}

// The model a read fills: empty but for the file's names and the target's last error, so that
// a failed read can leave the target as it was.
ObjModel ObjReader::emptyModelFor(const ObjModel& target, const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    ObjModel loaded;
    loaded.directory = path.substr(0, nameStart);
    loaded.fileName = path.substr(nameStart);
    loaded.errorMessage = target.errorMessage;
    loaded.threadCount = target.threadCount;
    loaded.readBlockSize = target.readBlockSize;
    loaded.progressCallback = target.progressCallback;
    return loaded;
}

// On success the target becomes the loaded model; on failure it only takes the message.
bool ObjReader::finishInto(ObjModel& target, ObjModel& loaded, bool ok) const {
    if (!ok) {
        target.errorMessage = failureMessage;
        return false;
    }
    target = std::move(loaded);
    return true;
}

bool ObjReader::readFileInto(ObjModel& target, const char* name) {
    if (name == nullptr) {
        target.errorMessage = "File name is not defined.";
        return false;
    }
    const std::string path(name);
    ObjModel loaded = emptyModelFor(target, path);
    std::FILE* file = std::fopen(path.c_str(), "r");
    // Closed however the read ends, out of memory included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    if (file == nullptr) {
        target.directory = loaded.directory;
        target.fileName = loaded.fileName;
        target.mtlFileName.clear();
        target.errorMessage = "Failed to open a OBJ file to read: " + path;
        return false;
    }
    if (ObjBlockReader(loaded, readThreads(target), target.readBlockSize).readFile(file)) {
        target = std::move(loaded);
        return true;
    }
    std::rewind(file);
    loaded = emptyModelFor(target, path);
    ObjReader reader(loaded, path);
    const bool ok = reader.readFile(file);
    return reader.finishInto(target, loaded, ok);
}

bool ObjReader::readTextInto(ObjModel& target, std::string_view text, const char* name) {
    if (name == nullptr) {
        target.errorMessage = "File name is not defined.";
        return false;
    }
    const std::string path(name);
    ObjModel loaded = emptyModelFor(target, path);
    if (ObjBlockReader(loaded, readThreads(target), target.readBlockSize).readText(text)) {
        target = std::move(loaded);
        return true;
    }
    loaded = emptyModelFor(target, path);
    ObjReader reader(loaded, path);
    const bool ok = reader.readText(text);
    return reader.finishInto(target, loaded, ok);
}

bool ObjReader::readText(std::string_view text) {
    const obj::TextStart start = obj::classifyTextStart(text);
    if (start == obj::TextStart::UTF16) {
        return rejectUtf16();
    }
    if (start == obj::TextStart::UTF8_MARK) {
        text.remove_prefix(obj::UTF8_MARK_SIZE);
    }
    consumeLines(text.data(), text.size(), 0, true);
    return failureMessage.empty() && parseDeferredLines();
}

bool ObjReader::rejectUtf16() { return fail("File is UTF-16 text, not an OBJ file: " + path); }

// Reads the file in chunks; a line longer than the buffer makes the buffer grow to hold it.
bool ObjReader::readFile(std::FILE* file) {
    std::vector<char> buffer(READ_CHUNK);
    size_t filled = 0;
    size_t scanned = 0;
    bool atStart = true;
    const std::uint64_t totalBytes = obj::fileSize(file);
    std::uint64_t readBytes = 0;
    while (failureMessage.empty()) {
        if (filled == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        const size_t got = std::fread(buffer.data() + filled, 1, buffer.size() - filled, file);
        if (got == 0) {
            break;
        }
        filled += got;
        readBytes = std::min(readBytes + got, totalBytes);
        model.reportProgress("reading", "bytes", readBytes, totalBytes);
        // The first read holds the whole chunk or the whole file, so its start is known here.
        if (atStart) {
            atStart = false;
            const obj::TextStart start =
                obj::classifyTextStart(std::string_view(buffer.data(), filled));
            if (start == obj::TextStart::UTF16) {
                return rejectUtf16();
            }
            if (start == obj::TextStart::UTF8_MARK) {
                std::memmove(buffer.data(), buffer.data() + obj::UTF8_MARK_SIZE,
                             filled - obj::UTF8_MARK_SIZE);
                filled -= obj::UTF8_MARK_SIZE;
            }
        }
        const size_t consumed = consumeLines(buffer.data(), filled, scanned, false);
        std::memmove(buffer.data(), buffer.data() + consumed, filled - consumed);
        filled -= consumed;
        scanned = filled;
    }
    if (!failureMessage.empty()) {
        return false;
    }
    if (std::ferror(file)) {
        return fail("Failed to read a OBJ file: " + path);
    }
    consumeLines(buffer.data(), filled, scanned, true);
    return failureMessage.empty() && parseDeferredLines();
}

// Runs every complete line of data; at the end of the text the last line needs no line feed.
// Returns the number of bytes consumed. scanFrom says how much of data is known to hold no line
// feed.
size_t ObjReader::consumeLines(const char* data, size_t size, size_t scanFrom, bool atEnd) {
    size_t start = 0;
    while (failureMessage.empty()) {
        const size_t searchStart = scanFrom > start ? scanFrom : start;
        const void* found = std::memchr(data + searchStart, '\n', size - searchStart);
        if (found == nullptr) {
            break;
        }
        const size_t end = static_cast<size_t>(static_cast<const char*>(found) - data);
        const size_t lineEnd = end > start && data[end - 1] == '\r' ? end - 1 : end;
        parseLine(std::string_view(data + start, lineEnd - start));
        start = end + 1;
    }
    if (atEnd && start < size && failureMessage.empty()) {
        parseLine(std::string_view(data + start, size - start));
        start = size;
    }
    return start;
}

void ObjReader::parseLine(std::string_view line) {
    ++lineNumber;
    switch (obj::classifyLine(line)) {
        case obj::LineKind::VERTEX:
            obj::appendPosition(line, fileVertices);
            break;
        case obj::LineKind::NORMAL:
            obj::appendNormal(line, fileNormals);
            break;
        case obj::LineKind::TEX_COORD:
            obj::appendTexCoord(line, fileTexCoords);
            break;
        case obj::LineKind::STATEMENT:
            parseElementLine(line, lineNumber, listCounts(), false);
            break;
        case obj::LineKind::IGNORED:
            break;
    }
}

ListCounts ObjReader::listCounts() const {
    return {fileVertices.size() / 3, fileNormals.size() / 3, fileTexCoords.size() / 2};
}

// before: the lines of each kind that stand above this line. listsComplete: every line of the
// file has been read, so an index that names no line is an error.
bool ObjReader::parseElementLine(std::string_view line, uint64_t number, const ListCounts& before,
                                 bool listsComplete) {
    SpaceFields fields(line);
    const std::string_view keyword = fields.next();
    const bool meaningful = keyword == "f" || obj::isGroupOrMaterialKeyword(keyword);
    if (!meaningful) {
        return true;
    }
    if (deferring && !listsComplete) {
        deferLine(line, number, before);
        return true;
    }
    if (keyword == "f") {
        return parseFaceLine(fields, line, number, before, listsComplete);
    }
    statements.run(keyword, fields);
    return true;
}

void ObjReader::deferLine(std::string_view line, uint64_t number, const ListCounts& before) {
    deferring = true;
    deferredLines.push_back({deferredText.size(), line.size(), number, before});
    deferredText.append(line);
}

// Runs the waiting statements now that every list is complete, then closes the groups and
// computes the bounding box.
bool ObjReader::parseDeferredLines() {
    for (const DeferredLine& deferred : deferredLines) {
        const std::string_view line(deferredText.data() + deferred.offset, deferred.length);
        if (!parseElementLine(line, deferred.lineNumber, deferred.before, true)) {
            return false;
        }
    }
    statements.finish();
    model.computeBoundingBox();
    return true;
}

// A corner whose text was seen before is known without resolving it, unless it is relative.
bool ObjReader::parseFaceLine(SpaceFields& fields, std::string_view line, uint64_t number,
                              const ListCounts& before, bool listsComplete) {
    corners.clear();
    for (std::string_view text = fields.next(); !text.empty(); text = fields.next()) {
        FaceCorner corner;
        corner.text = text;
        corner.relative = text.find('-') != std::string_view::npos;
        if (!corner.relative) {
            corner.key = text;
            corner.hash = CornerTable::hash(text);
            corner.vertex = vertexMap.find(text, corner.hash);
        }
        corners.push_back(corner);
    }
    for (FaceCorner& corner : corners) {
        if (corner.vertex >= 0 || resolveCorner(corner, before)) {
            continue;
        }
        if (!listsComplete) {
            deferLine(line, number, before);
            return true;
        }
        return fail("Bad face index in " + path + " line " + std::to_string(number) + ": " +
                    std::string(corner.text));
    }
    keyRelativeCorners();
    // A face of fewer than three corners makes no triangle; its indices would put every later
    // triangle out of step, so the line adds nothing (its indices are still checked).
    if (corners.size() < 3) {
        return true;
    }
    statements.openGroupForFace();
    triangulate();
    parseFace();
    return true;
}

namespace {

// A positive index n names the n-th line of its kind in the file (from 1), of which `available`
// are read; a negative one counts back from the `before` lines above the face.
bool resolveIndex(std::string_view text, size_t before, size_t available, size_t& entry) {
    int index = 0;
    if (!parseIndex(text, index)) {
        return false;
    }
    const int64_t wide = index;
    if (wide > 0 && static_cast<uint64_t>(wide) <= available) {
        entry = static_cast<size_t>(wide - 1);
        return true;
    }
    if (wide < 0 && static_cast<uint64_t>(-wide) <= before) {
        entry = before - static_cast<size_t>(-wide);
        return true;
    }
    return false;
}

}  // namespace

// Finds the form of a corner that is not yet in the map and the entries its indices name.
bool ObjReader::resolveCorner(FaceCorner& corner, const ListCounts& before) const {
    const CornerParts parts = splitCorner(corner.text);
    if (parts.count == 0) {
        return false;
    }
    const ListCounts available = listCounts();
    if (!resolveIndex(parts.part[0], before.positions, available.positions, corner.position)) {
        return false;
    }
    if (parts.count == 1) {
        corner.form = CornerForm::POSITION;
        return true;
    }
    if (parts.count == 2) {
        if (corner.text.find("//") != std::string_view::npos) {
            corner.form = CornerForm::POSITION_NORMAL;
            return resolveIndex(parts.part[1], before.normals, available.normals, corner.normal);
        }
        corner.form = CornerForm::POSITION_TEX_COORD;
        return resolveIndex(parts.part[1], before.texCoords, available.texCoords, corner.texCoord);
    }
    if (parts.count == 3) {
        corner.form = CornerForm::POSITION_TEX_COORD_NORMAL;
        return resolveIndex(parts.part[1], before.texCoords, available.texCoords,
                            corner.texCoord) &&
               resolveIndex(parts.part[2], before.normals, available.normals, corner.normal);
    }
    corner.form = CornerForm::POSITION_ONLY_OF_MANY;
    return true;
}

// The key of a relative corner is a NUL byte, its three entries and its text. No other key
// starts with a NUL byte: a text that names a line starts with a digit, a sign, "/" or white
// space, and every such key holds a "-" where a plain text has none.
void ObjReader::keyRelativeCorners() {
    relativeKeys.clear();
    for (const FaceCorner& corner : corners) {
        if (!corner.relative) {
            continue;
        }
        const uint32_t entries[3] = {static_cast<uint32_t>(corner.position),
                                     static_cast<uint32_t>(corner.texCoord),
                                     static_cast<uint32_t>(corner.normal)};
        char prefix[RELATIVE_PREFIX_SIZE] = {'\0'};
        std::memcpy(prefix + 1, entries, sizeof(entries));
        relativeKeys.append(prefix, sizeof(prefix));
        relativeKeys.append(corner.text);
    }
    size_t offset = 0;
    for (FaceCorner& corner : corners) {
        if (!corner.relative) {
            continue;
        }
        const size_t length = RELATIVE_PREFIX_SIZE + corner.text.size();
        corner.key = std::string_view(relativeKeys).substr(offset, length);
        corner.hash = CornerTable::hash(corner.key);
        corner.vertex = vertexMap.find(corner.key, corner.hash);
        offset += length;
    }
}

// The triangles' corners; a polygon's are known here, since every index of the face names a
// line already read.
void ObjReader::triangulate() {
    const uint32_t count = static_cast<uint32_t>(corners.size());
    polygon.clear();
    if (count > 3) {
        for (const FaceCorner& corner : corners) {
            const float* position =
                corner.vertex >= 0 ? model.vertices.data() + 3 * static_cast<size_t>(corner.vertex)
                                   : fileVertices.data() + 3 * corner.position;
            polygon.emplace_back(position[0], position[1], position[2]);
        }
    }
    obj::orderFaceCorners(polygon.data(), count, polygonTriangles, cornerOrder);
}

// Turns the corner list into model vertices and indices. Every third corner completes a
// triangle, whose face normal is also given to the new vertices of the triangle when a corner
// of this face came without a normal.
void ObjReader::parseFace() {
    Vector3 slotPositions[3];
    bool missingNormal = false;
    int newCorners = 0;
    for (size_t i = 0; i < cornerOrder.size(); ++i) {
        const size_t slot = i % 3;
        FaceCorner& corner = corners[cornerOrder[i]];
        if (corner.vertex < 0) {
            corner.vertex = vertexMap.find(corner.key, corner.hash);
        }
        if (corner.vertex >= 0) {
            const float* position = model.vertices.data() + 3 * static_cast<size_t>(corner.vertex);
            slotPositions[slot] = Vector3(position[0], position[1], position[2]);
        } else {
            makeVertex(corner, slotPositions[slot], missingNormal);
            ++newCorners;
            corner.vertex = vertexMap.insert(corner.key, corner.hash);
        }
        model.indices.push_back(static_cast<unsigned int>(corner.vertex));
        if (slot != 2) {
            continue;
        }
        const Vector3 normal =
            ObjModel::computeFaceNormal(slotPositions[0], slotPositions[1], slotPositions[2]);
        model.faceNormals.push_back(normal);
        if (missingNormal) {
            for (int n = 0; n < newCorners; ++n) {
                model.normals.insert(model.normals.end(), {normal.x, normal.y, normal.z});
            }
        }
        newCorners = 0;
    }
}

// Appends the position and, by the corner's form, its texture coordinate and normal. A corner
// of four or more parts takes only its position and leaves its triangle slot as it was.
void ObjReader::makeVertex(const FaceCorner& corner, Vector3& slotPosition, bool& missingNormal) {
    const float* position = fileVertices.data() + 3 * corner.position;
    model.vertices.insert(model.vertices.end(), position, position + 3);
    if (corner.form == CornerForm::POSITION_ONLY_OF_MANY) {
        return;
    }
    slotPosition = Vector3(position[0], position[1], position[2]);
    if (corner.form == CornerForm::POSITION || corner.form == CornerForm::POSITION_TEX_COORD) {
        missingNormal = true;
    }
    if (corner.form == CornerForm::POSITION_TEX_COORD ||
        corner.form == CornerForm::POSITION_TEX_COORD_NORMAL) {
        const float* texCoord = fileTexCoords.data() + 2 * corner.texCoord;
        model.texCoords.insert(model.texCoords.end(), texCoord, texCoord + 2);
    }
    if (corner.form == CornerForm::POSITION_NORMAL ||
        corner.form == CornerForm::POSITION_TEX_COORD_NORMAL) {
        const float* normal = fileNormals.data() + 3 * corner.normal;
        model.normals.insert(model.normals.end(), normal, normal + 3);
    }
}

bool ObjReader::fail(const std::string& message) {
    failureMessage = message;
    return false;
}

}  // namespace camview::detail

// A read that runs out of memory leaves the model as it was, as any failed read does: the model
// being filled is dropped as the exception leaves the reader.
bool ObjModel::read(const char* path) {
    try {
        return camview::detail::ObjReader::readFileInto(*this, path);
    } catch (const std::bad_alloc&) {
        errorMessage = "out of memory reading " + std::string(path);
        return false;
    }
}

bool ObjModel::readText(std::string_view text, const char* path) {
    try {
        return camview::detail::ObjReader::readTextInto(*this, text, path);
    } catch (const std::bad_alloc&) {
        errorMessage = "out of memory reading " + std::string(path);
        return false;
    }
}

void ObjModel::addGroup(std::string_view name) {
    ObjGroup group;
    group.name = std::string(name);
    group.indexOffset = static_cast<int>(indices.size());
    groups.push_back(std::move(group));
    currentGroup = static_cast<int>(groups.size()) - 1;
    if (groups.size() > 1) {
        ObjGroup& previous = groups[groups.size() - 2];
        previous.indexCount = static_cast<int>(indices.size()) - previous.indexOffset;
    }
}

Vector3 ObjModel::computeFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = (b - a).cross(c - a);
    return n.normalize();
}
