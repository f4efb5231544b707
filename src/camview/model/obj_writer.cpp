// Saving a model: the OBJ file with its positions, normals, texture coordinates and faces, in
// the format the readers read back, and its MTL library. The two replace their targets only once
// both are complete, so a failed save never destroys an existing file nor leaves half a pair.
#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camview/math/matrix3.h"
#include "camview/math/matrix4.h"
#include "camview/model/hash_table.h"
#include "camview/model/large_arrays.h"
#include "camview/model/model_writer.h"
#include "camview/model/number_format.h"
#include "camview/model/obj_model.h"
#include "camview/model/safe_file_writer.h"

using namespace camview::detail;

namespace {

// The decimal codes of a value's components. As the key of the stored value they are equal
// exactly when the texts of the components in the six-significant-digit format are, and so
// when the key texts joined by "," are; for a written value they give its line's text.
template <std::size_t N>
using ValueCodes = std::array<uint32_t, N>;

// How the writer turns a float into the code that both merges values and gives their text: the
// six significant digits of decimalCode, or the float's own bits written as the shortest text
// that reads back to them, so that only values equal to the bit are merged.
struct NumberStyle {
    uint32_t (*code)(float);
    char* (*write)(char*, uint32_t);
};

uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

char* writeShortest(char* out, uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::to_chars(out, out + FLOAT_TEXT_MAX, value).ptr;
}

constexpr NumberStyle SIX_DIGITS{decimalCode, writeDecimalCode};
constexpr NumberStyle SHORTEST{bitsOf, writeShortest};

template <std::size_t N>
ValueCodes<N> codesOf(const float* components, const NumberStyle& style) {
    ValueCodes<N> codes;
    for (std::size_t i = 0; i < N; ++i) {
        codes[i] = style.code(components[i]);
    }
    return codes;
}

template <std::size_t N>
uint64_t hashOf(const ValueCodes<N>& codes) {
    uint64_t hash = 0;
    for (uint32_t code : codes) {
        hash = mixWord(hash, code);
    }
    return mixHash(hash);
}

// Line numbers, from 1 in order of first appearance, of the distinct keys of one kind.
template <std::size_t N>
class KeyLines {
  public:
    explicit KeyLines(std::size_t maximumKeys) : table(maximumKeys) { keys.reserve(maximumKeys); }

    void prefetch(uint64_t hash) const { table.prefetch(hash); }

    // The line number of the key, and whether the key is new and its line must be written.
    std::pair<uint32_t, bool> find(const ValueCodes<N>& key, uint64_t hash) {
        const auto [position, isNew] =
            table.findOrInsert(hash, static_cast<uint32_t>(keys.size()),
                               [&](uint32_t known) { return keys[known] == key; });
        if (isNew) {
            keys.push_back(key);
        }
        return {position + 1, isNew};
    }

  private:
    HashTable table;  // positions in keys
    std::vector<ValueCodes<N>> keys;
};

// "<keyword> a b c" and a newline, from the components' codes.
template <std::size_t N>
void writeValueLine(SafeFileWriter& file, std::string_view keyword, const ValueCodes<N>& codes,
                    const NumberStyle& style) {
    char* cursor = file.room(keyword.size() + N * (FLOAT_TEXT_MAX + 1) + 1);
    std::memcpy(cursor, keyword.data(), keyword.size());
    cursor += keyword.size();
    for (uint32_t code : codes) {
        *cursor++ = ' ';
        cursor = style.write(cursor, code);
    }
    *cursor++ = '\n';
    file.extend(cursor);
}

// Values are looked up a block at a time: the keys of a block are made and their first slots
// fetched before the first lookup, so that the lookups, which land all over a table larger
// than the caches, do not each wait for memory in turn.
constexpr std::size_t LOOKUP_BLOCK = 32;

// Writes one line per distinct key among the first count values of N floats, then an empty
// line, and returns the line number of each value. The key is formed from the stored value;
// the line shows the codes that written(stored value, its key) gives.
template <std::size_t N, typename Written>
std::vector<uint32_t> writeDistinctValues(SafeFileWriter& file, const NumberStyle& style,
                                          std::string_view keyword, const float* values,
                                          std::size_t count, Written written) {
    std::vector<uint32_t> lineOfValue(count);
    {
        KeyLines<N> lineOfKey(count);
        std::array<ValueCodes<N>, LOOKUP_BLOCK> keys;
        std::array<uint64_t, LOOKUP_BLOCK> hashes;
        for (std::size_t start = 0; start < count; start += LOOKUP_BLOCK) {
            const std::size_t blockSize = std::min(LOOKUP_BLOCK, count - start);
            for (std::size_t i = 0; i < blockSize; ++i) {
                keys[i] = codesOf<N>(values + N * (start + i), style);
                hashes[i] = hashOf(keys[i]);
                lineOfKey.prefetch(hashes[i]);
            }
            for (std::size_t i = 0; i < blockSize; ++i) {
                const auto [number, isNew] = lineOfKey.find(keys[i], hashes[i]);
                lineOfValue[start + i] = number;
                if (isNew) {
                    writeValueLine(file, keyword, written(values + N * (start + i), keys[i]),
                                   style);
                }
            }
        }
    }
    // The table and its keys go back to the system before the next kind's are made: the
    // allocator would keep them, and the save's peak would hold every kind's at once.
    returnFreedMemory();
    file.write("\n");
    return lineOfValue;
}

ValueCodes<3> codesOf(const Vector3& v, const NumberStyle& style) {
    return {style.code(v.x), style.code(v.y), style.code(v.z)};
}

Vector3 vectorAt(const float* components) { return {components[0], components[1], components[2]}; }

// Line numbers of each model vertex's position, normal and texture coordinate. A vertex beyond
// the end of the normals or the texture coordinates has none, and its corners are written
// without that part.
struct VertexLines {
    std::vector<uint32_t> position;
    std::vector<uint32_t> normal;
    std::vector<uint32_t> texCoord;
};

VertexLines writeVertexValues(const ObjModel& model, const ObjTextOptions& options,
                              SafeFileWriter& file) {
    const Matrix4* transform = options.transform;
    const std::size_t vertexCount = static_cast<std::size_t>(model.getVertexCount());
    VertexLines lines;
    const NumberStyle& style = options.shortestFloats ? SHORTEST : SIX_DIGITS;
    lines.position = writeDistinctValues<3>(
        file, style, "v", model.getVertices(), vertexCount,
        [&](const float* stored, const ValueCodes<3>& key) {
            return transform == nullptr ? key : codesOf(*transform * vectorAt(stored), style);
        });
    // Normals take the matrix without its translation and are not renormalised: a scaling
    // transform leaves them scaled.
    const Matrix3 rotation = transform == nullptr ? Matrix3() : transform->rotationPart();
    const std::size_t normalCount =
        std::min(vertexCount, static_cast<std::size_t>(model.getNormalCount()));
    lines.normal = writeDistinctValues<3>(
        file, style, "vn", model.getNormals(), normalCount,
        [&](const float* stored, const ValueCodes<3>& key) {
            return transform == nullptr ? key : codesOf(rotation * vectorAt(stored), style);
        });
    const std::size_t texCoordCount =
        options.writeTexCoords ? static_cast<std::size_t>(model.getTexCoordCount()) : 0;
    // A model that keeps 1 - v of the file gives the file its own convention back.
    const bool flipped = !model.hasTexCoordsAsWritten();
    lines.texCoord = writeDistinctValues<2>(
        file, style, "vt", model.getTexCoords(), texCoordCount,
        [&style, flipped](const float* stored, const ValueCodes<2>& key) {
            return flipped ? ValueCodes<2>{key[0], style.code(1.0f - stored[1])} : key;
        });
    return lines;
}

// The text of each model vertex as a face corner: position/texture/normal, position//normal,
// position/texture or position, by what the vertex has. A vertex serves several faces, so its
// text is made once; the texts lie one after another, and each is copied as a block of
// CORNER_TEXT_MAX characters (the array ends with that much room) of which only its own length
// counts.
class CornerTexts {
  public:
    // Three line numbers of at most ten digits and two separators.
    static constexpr std::size_t CORNER_TEXT_MAX = 32;

    CornerTexts(const VertexLines& lines, std::size_t vertexCount) : offsets(vertexCount + 1) {
        // Sized exactly before it is filled: a text grown by doubling would, while it is copied,
        // hold half as much again as the save needs at its peak.
        std::size_t length = 0;
        for (std::size_t k = 0; k < vertexCount; ++k) {
            length += cornerLength(lines, k);
        }
        text.resize(length + CORNER_TEXT_MAX);
        std::size_t end = 0;
        for (std::size_t k = 0; k < vertexCount; ++k) {
            end = static_cast<std::size_t>(writeCorner(text.data() + end, lines, k) - text.data());
            offsets[k + 1] = end;
        }
        assert(end == length);
    }

    char* copy(char* out, std::size_t vertex) const {
        assert(vertex + 1 < offsets.size());
        std::memcpy(out, text.data() + offsets[vertex], CORNER_TEXT_MAX);
        return out + (offsets[vertex + 1] - offsets[vertex]);
    }

  private:
    static std::size_t digitCount(uint32_t number) {
        std::size_t digits = 1;
        for (; number >= 10; number /= 10) {
            ++digits;
        }
        return digits;
    }

    // The length of the text writeCorner writes for vertex k.
    static std::size_t cornerLength(const VertexLines& lines, std::size_t k) {
        std::size_t length = digitCount(lines.position[k]);
        const bool hasTexCoord = k < lines.texCoord.size();
        if (hasTexCoord) {
            length += 1 + digitCount(lines.texCoord[k]);
        }
        if (k < lines.normal.size()) {
            length += (hasTexCoord ? 1 : 2) + digitCount(lines.normal[k]);
        }
        return length;
    }

    static char* writeCorner(char* out, const VertexLines& lines, std::size_t k) {
        out = formatInteger(out, lines.position[k]);
        const bool hasTexCoord = k < lines.texCoord.size();
        if (hasTexCoord) {
            *out++ = '/';
            out = formatInteger(out, lines.texCoord[k]);
        }
        if (k < lines.normal.size()) {
            *out++ = '/';
            if (!hasTexCoord) {
                *out++ = '/';
            }
            out = formatInteger(out, lines.normal[k]);
        }
        return out;
    }

    std::vector<char> text;
    // Vertex k's text runs from offsets[k] to offsets[k + 1].
    std::vector<std::size_t> offsets;
};

// The material a "usemtl" line names to select none: the default material's name, which the
// saved library does not hold.
constexpr std::string_view NO_MATERIAL = "ObjModel_default_material";

// Corners of face lines written between two progress reports: whole triangles.
constexpr std::size_t CORNERS_PER_REPORT = 3 * 65536;

// One "f" line per triangle.
void writeFaces(SafeFileWriter& file, const unsigned int* indices, std::size_t indexCount,
                const CornerTexts& corners) {
    for (std::size_t corner = 0; corner + 3 <= indexCount; corner += 3) {
        char* cursor = file.room(3 * (CornerTexts::CORNER_TEXT_MAX + 1) + 2);
        *cursor++ = 'f';
        for (std::size_t i = corner; i < corner + 3; ++i) {
            *cursor++ = ' ';
            cursor = corners.copy(cursor, indices[i]);
        }
        *cursor++ = '\n';
        file.extend(cursor);
    }
}

void writeCount(SafeFileWriter& file, std::string_view label, std::size_t count) {
    file.write(label);
    file.extend(formatInteger(file.room(INTEGER_TEXT_MAX), count));
    file.write("\n");
}

// The MTL library's path: objPath cut before the last "." of its file-name part, then ".mtl".
// A dot in a folder name does not count.
std::string mtlPathFor(const std::string& objPath) {
    const std::size_t separator = objPath.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = objPath.rfind('.');
    const std::size_t stem = dot == std::string::npos || dot < nameStart ? objPath.size() : dot;
    return objPath.substr(0, stem) + ".mtl";
}

// How the OBJ file names its library: by its file name alone. The library lies in the OBJ file's
// folder, and readers look for a library relative to that folder, so a path with the folder
// would name the folder twice.
std::string_view mtlNameFor(std::string_view mtlPath) {
    const std::size_t separator = mtlPath.find_last_of("/\\");
    return separator == std::string_view::npos ? mtlPath : mtlPath.substr(separator + 1);
}

// The local time as ctime writes it, with its own newline.
std::string timeText(std::time_t now);

// A time in UTC as ctime writes a local time, with its own newline: what a reproducible save
// writes, whatever the time zone.
std::string utcTimeText(std::time_t time) {
    std::tm parts{};
    char text[64];
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &parts) == 0) {
        return "\n";
    }
    return text;
}

std::string timeText(std::time_t now) {
    const char* text = std::ctime(&now);
    return text == nullptr ? "\n" : text;
}

}  // namespace

void camview::detail::writeNameLine(SafeFileWriter& file, std::string_view keyword,
                                    std::string_view name) {
    file.write(keyword);
    file.write(" ");
    file.write(name);
    file.write(!name.empty() && name.back() == '\\' ? " \n" : "\n");
}

void camview::detail::writeObjText(const ObjModel& model, const ObjTextOptions& options,
                                   SafeFileWriter& file) {
    file.write(options.generated);
    writeCount(file, "# Triangle Count: ", static_cast<std::size_t>(model.getTriangleCount()));
    writeCount(file, "#   Vertex Count: ", static_cast<std::size_t>(model.getVertexCount()));
    writeCount(file, "#    Group Count: ", static_cast<std::size_t>(model.getGroupCount()));
    if (!options.mtlPath.empty()) {
        file.write("\n");
        writeNameLine(file, "mtllib", options.mtlPath);
    }
    file.write("\n");

    const CornerTexts corners(writeVertexValues(model, options, file),
                              static_cast<std::size_t>(model.getVertexCount()));
    // The material of the last "usemtl" line: readers carry it into the groups after it.
    std::string_view selected;
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ObjGroup& group = model.getGroups()[static_cast<std::size_t>(g)];
        writeNameLine(file, "g", group.name);
        // A group without a material after one with a material names one that no library
        // holds, so that its faces take the default material.
        const std::string_view material = group.materialName.empty() && !selected.empty()
                                              ? NO_MATERIAL
                                              : std::string_view(group.materialName);
        if (!material.empty()) {
            writeNameLine(file, "usemtl", material);
            selected = material == NO_MATERIAL ? std::string_view() : material;
        }
        // In pieces of whole triangles, each followed by a progress report.
        const unsigned int* groupIndices = model.getIndices(g);
        const auto indexCount = static_cast<std::size_t>(model.getIndexCount(g));
        for (std::size_t start = 0; start < indexCount; start += CORNERS_PER_REPORT) {
            const std::size_t count = std::min(CORNERS_PER_REPORT, indexCount - start);
            writeFaces(file, groupIndices + start, count, corners);
            if (options.cornersWritten) {
                options.cornersWritten(static_cast<std::size_t>(group.indexOffset) + start + count);
            }
        }
        file.write("\n");
    }
}

Vector3 ObjModel::transformPoint(const Matrix4& matrix, const Vector3& point) {
    return matrix * point;
}

void ObjModel::removeUnfinishedSaves() { SafeFileWriter::removeUnfinishedFiles(); }

bool ObjModel::save(const char* objPath, bool writeTexCoords, const Matrix4* transform) {
    ObjSaveOptions options;
    options.writeTexCoords = writeTexCoords;
    options.transform = transform;
    return save(objPath, options);
}

bool ObjModel::save(const char* objPath, const ObjSaveOptions& options) {
    if (objPath == nullptr) {
        errorMessage = "File name is not defined.";
        errorCode.clear();
        return false;
    }
    const std::string objFile = objPath;
    const std::string mtlFile = options.mtlPath ? *options.mtlPath : mtlPathFor(objFile);
    // A name ending in ".mtl" would have the library written over the OBJ file just saved.
    if (!mtlFile.empty() && mtlFile == objFile) {
        errorMessage = "The OBJ file would be overwritten by its MTL library: " + objFile;
        errorCode.clear();
        return false;
    }
    const std::string generated = "# Generated by ObjModel. -- " +
                                  (options.generatedTime ? utcTimeText(*options.generatedTime)
                                                         : timeText(std::time(nullptr)));

    // Both files are opened and written before either target is touched, so that a failure of
    // either leaves both old files.
    warnings.clear();
    SafeFileWriter obj(objFile);
    if (!obj.open()) {
        errorMessage = "Failed to open a file to save: " + objFile;
        errorCode = obj.error();
        return false;
    }
    // No library at all when none is asked for.
    std::optional<SafeFileWriter> mtl;
    if (!mtlFile.empty()) {
        mtl.emplace(mtlFile);
        if (!mtl->open()) {
            errorMessage = "Failed to open a mtl file to save: " + mtlFile;
            errorCode = mtl->error();
            return false;
        }
    }
    for (const auto& [file, path] :
         {std::pair{&obj, &objFile}, std::pair{mtl ? &*mtl : nullptr, &mtlFile}}) {
        if (file != nullptr && file->overwritesInPlace()) {
            warnings.push_back(*path +
                               " is written in place, as its folder takes no new file: a save "
                               "cut short leaves it part-written.");
        }
    }
    const std::size_t corners = indices.size();
    reportProgress("saving", "corners", 0, corners);
    writeObjText(*this,
                 {generated, mtlNameFor(mtlFile), options.writeTexCoords, options.transform,
                  options.shortestFloats,
                  [this, corners](std::size_t written) {
                      reportProgress("saving", "corners", std::min(written, corners), corners);
                  }},
                 obj);
    if (!obj.finish()) {
        errorMessage = "Failed to write a file to save: " + objFile;
        errorCode = obj.error();
        return false;
    }
    if (mtl) {
        writeMtlText(*this, generated, *mtl);
        if (!mtl->finish()) {
            errorMessage = "Failed to write a mtl file to save: " + mtlFile;
            errorCode = mtl->error();
            return false;
        }
        // The library first: the OBJ file names its materials, so once the new OBJ file is in
        // place its library is the new one too, even when the save is cut short between the two.
        if (!mtl->replaceTarget()) {
            errorMessage = "Failed to write a mtl file to save: " + mtlFile;
            errorCode = mtl->error();
            return false;
        }
    }
    if (!obj.replaceTarget()) {
        errorMessage = "Failed to write a file to save: " + objFile;
        errorCode = obj.error();
        return false;
    }
    reportProgress("saving", "corners", corners, corners);
    return true;
}
