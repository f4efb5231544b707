// Saving a model: the OBJ file with its positions, normals, texture coordinates and faces, in
// the format the readers read back, and then its MTL library. Each file replaces its target
// only once it is complete, so a failed save never destroys an existing file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camview/math/matrix3.h"
#include "camview/math/matrix4.h"
#include "camview/model/hash_table.h"
#include "camview/model/model_writer.h"
#include "camview/model/number_format.h"
#include "camview/model/obj_model.h"
#include "camview/model/safe_file_writer.h"

namespace {

// The key text of a value: its components in the six-significant-digit format joined by ",".
struct KeyText {
    std::array<char, 3 * FLOAT_TEXT_MAX + 2> text{};
    std::size_t length = 0;

    std::string_view view() const { return {text.data(), length}; }
    bool operator==(const KeyText& other) const { return view() == other.view(); }
};

template <std::size_t N>
KeyText makeKey(const std::array<float, N>& components) {
    KeyText key;
    char* cursor = key.text.data();
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            *cursor++ = ',';
        }
        cursor = formatFloat(cursor, components[i]);
    }
    key.length = static_cast<std::size_t>(cursor - key.text.data());
    return key;
}

// Line numbers, from 1 in order of first appearance, of the distinct key texts of one kind.
class KeyLines {
  public:
    explicit KeyLines(std::size_t maximumKeys) : table(maximumKeys) { keys.reserve(maximumKeys); }

    // The line number of the key, and whether the key is new and its line must be written.
    std::pair<std::size_t, bool> find(const KeyText& key) {
        const auto [position, isNew] =
            table.findOrInsert(hashText(key.view()), static_cast<uint32_t>(keys.size()),
                               [&](uint32_t known) { return keys[known] == key; });
        if (isNew) {
            keys.push_back(key);
        }
        return {std::size_t{position} + 1, isNew};
    }

  private:
    HashTable table;  // positions in keys
    std::vector<KeyText> keys;
};

// "<keyword> a b c" and a newline.
template <std::size_t N>
void writeValueLine(SafeFileWriter& file, std::string_view keyword,
                    const std::array<float, N>& values) {
    file.write(keyword);
    char* cursor = file.room(N * (FLOAT_TEXT_MAX + 1) + 1);
    for (float value : values) {
        *cursor++ = ' ';
        cursor = formatFloat(cursor, value);
    }
    *cursor++ = '\n';
    file.extend(cursor);
}

// Writes one line per distinct key text among the first count values of N floats, then an
// empty line, and returns the line number of each value. The key is formed from the stored
// value; the line shows written(stored).
template <std::size_t N, typename Written>
std::vector<std::size_t> writeDistinctValues(SafeFileWriter& file, std::string_view keyword,
                                             const float* values, std::size_t count,
                                             Written written) {
    std::vector<std::size_t> lineOfValue(count);
    KeyLines lineOfKey(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::array<float, N> stored;
        std::copy_n(values + N * k, N, stored.begin());
        const auto [number, isNew] = lineOfKey.find(makeKey(stored));
        lineOfValue[k] = number;
        if (isNew) {
            writeValueLine(file, keyword, written(stored));
        }
    }
    file.write("\n");
    return lineOfValue;
}

std::array<float, 3> components(const Vector3& v) { return {v.x, v.y, v.z}; }

Vector3 toVector(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// Line numbers of each model vertex's position, normal and texture coordinate. A vertex beyond
// the end of the normals or the texture coordinates has none, and its corners are written
// without that part.
struct VertexLines {
    std::vector<std::size_t> position;
    std::vector<std::size_t> normal;
    std::vector<std::size_t> texCoord;
};

VertexLines writeVertexValues(const ObjModel& model, const ObjTextOptions& options,
                              SafeFileWriter& file) {
    const Matrix4* transform = options.transform;
    const std::size_t vertexCount = static_cast<std::size_t>(model.getVertexCount());
    VertexLines lines;
    lines.position = writeDistinctValues<3>(
        file, "v", model.getVertices(), vertexCount, [&](const std::array<float, 3>& stored) {
            return transform == nullptr ? stored : components(*transform * toVector(stored));
        });
    // Normals take the matrix without its translation and are not renormalised: a scaling
    // transform leaves them scaled.
    const Matrix3 rotation = transform == nullptr ? Matrix3() : transform->rotationPart();
    const std::size_t normalCount =
        std::min(vertexCount, static_cast<std::size_t>(model.getNormalCount()));
    lines.normal = writeDistinctValues<3>(
        file, "vn", model.getNormals(), normalCount, [&](const std::array<float, 3>& stored) {
            return transform == nullptr ? stored : components(rotation * toVector(stored));
        });
    const std::size_t texCoordCount =
        options.writeTexCoords ? static_cast<std::size_t>(model.getTexCoordCount()) : 0;
    lines.texCoord = writeDistinctValues<2>(
        file, "vt", model.getTexCoords(), texCoordCount, [](const std::array<float, 2>& stored) {
            // The model keeps 1 - v of the file; the file gets its own convention back.
            return std::array<float, 2>{stored[0], 1.0f - stored[1]};
        });
    return lines;
}

// One "f" line per triangle, each corner as position/texture/normal, position//normal,
// position/texture or position, by what the corner's vertex has.
void writeFaces(SafeFileWriter& file, const unsigned int* indices, std::size_t indexCount,
                const VertexLines& lines) {
    constexpr std::size_t CORNER_TEXT_MAX = 3 * (INTEGER_TEXT_MAX + 1) + 1;
    for (std::size_t corner = 0; corner + 3 <= indexCount; corner += 3) {
        char* cursor = file.room(3 * CORNER_TEXT_MAX + 2);
        *cursor++ = 'f';
        for (std::size_t i = corner; i < corner + 3; ++i) {
            const std::size_t k = indices[i];
            *cursor++ = ' ';
            cursor = formatInteger(cursor, lines.position[k]);
            const bool hasTexCoord = k < lines.texCoord.size();
            if (hasTexCoord) {
                *cursor++ = '/';
                cursor = formatInteger(cursor, lines.texCoord[k]);
            }
            if (k < lines.normal.size()) {
                *cursor++ = '/';
                if (!hasTexCoord) {
                    *cursor++ = '/';
                }
                cursor = formatInteger(cursor, lines.normal[k]);
            }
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

// The local time as ctime writes it, with its own newline.
std::string timeText(std::time_t now) {
    const char* text = std::ctime(&now);
    return text == nullptr ? "\n" : text;
}

}  // namespace

void writeObjText(const ObjModel& model, const ObjTextOptions& options, SafeFileWriter& file) {
    file.write(options.generated);
    writeCount(file, "# Triangle Count: ", static_cast<std::size_t>(model.getTriangleCount()));
    writeCount(file, "#   Vertex Count: ", static_cast<std::size_t>(model.getVertexCount()));
    writeCount(file, "#    Group Count: ", static_cast<std::size_t>(model.getGroupCount()));
    file.write("\nmtllib ");
    file.write(options.mtlPath);
    file.write("\n\n");

    const VertexLines lines = writeVertexValues(model, options, file);
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ObjGroup& group = model.getGroups()[static_cast<std::size_t>(g)];
        file.write("g ");
        file.write(group.name);
        file.write("\n");
        if (!group.materialName.empty()) {
            file.write("usemtl ");
            file.write(group.materialName);
            file.write("\n");
        }
        writeFaces(file, model.getIndices(g), static_cast<std::size_t>(model.getIndexCount(g)),
                   lines);
        file.write("\n");
    }
}

Vector3 ObjModel::transformPoint(const Matrix4& matrix, const Vector3& point) {
    return matrix * point;
}

bool ObjModel::save(const char* objPath, bool writeTexCoords, const Matrix4* transform) {
    if (objPath == nullptr) {
        errorMessage = "File name is not defined.";
        return false;
    }
    const std::string objFile = objPath;
    const std::string mtlFile = mtlPathFor(objFile);
    // A name ending in ".mtl" would have the library written over the OBJ file just saved.
    if (mtlFile == objFile) {
        errorMessage = "The OBJ file would be overwritten by its MTL library: " + objFile;
        return false;
    }
    const std::string generated = "# Generated by ObjModel. -- " + timeText(std::time(nullptr));

    SafeFileWriter obj(objFile);
    if (!obj.open()) {
        errorMessage = "Failed to open a file to save: " + objFile;
        return false;
    }
    writeObjText(*this, {generated, mtlFile, writeTexCoords, transform}, obj);
    if (!obj.commit()) {
        errorMessage = "Failed to write a file to save: " + objFile;
        return false;
    }

    SafeFileWriter mtl(mtlFile);
    if (!mtl.open()) {
        errorMessage = "Failed to open a mtl file to save: " + mtlFile;
        return false;
    }
    writeMtlText(*this, generated, mtl);
    if (!mtl.commit()) {
        errorMessage = "Failed to write a mtl file to save: " + mtlFile;
        return false;
    }
    return true;
}
