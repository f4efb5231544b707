// Writes a model as a Wavefront OBJ file and its MTL library, in the format the readers read
// back. Each file is written under a temporary name next to its target and renamed over the
// target only once it is complete, so a failed save never destroys an existing file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"

namespace {

// A file that replaces its target only when commit succeeds; until then it is a temporary file
// in the target's directory, removed again if the write is abandoned.
class ReplacementFile {
  public:
    explicit ReplacementFile(std::string target) : target(std::move(target)) {}
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() {
        if (file != nullptr) {
            std::fclose(file);
            unlink(temporary.c_str());
        }
    }

    // Fails, as opening the target for writing would, when the name is empty, when the target
    // is a folder or a file this process may not write, and when no file can be made in the
    // target's folder.
    bool open() {
        if (target.empty()) {
            return false;
        }
        struct stat existing;
        const bool exists = stat(target.c_str(), &existing) == 0;
        if (exists && (S_ISDIR(existing.st_mode) ||
                       faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
            return false;
        }
        temporary = target + ".XXXXXX";
        const int descriptor = mkstemp(temporary.data());
        if (descriptor < 0) {
            return false;
        }
        // mkstemp makes the file private; give it the mode the target had, or the mode a new
        // file gets.
        fchmod(descriptor, exists ? existing.st_mode & 07777 : defaultFileMode());
        file = fdopen(descriptor, "w");
        if (file == nullptr) {
            close(descriptor);
            unlink(temporary.c_str());
            return false;
        }
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
        return true;
    }

    void write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); }

    // Flushes the data to the disk and renames the file over the target. Any failure of a
    // write, the flush or the close fails the commit and leaves the target as it was.
    bool commit() {
        bool written = std::ferror(file) == 0;
        written = std::fflush(file) == 0 && written;
        written = fsync(fileno(file)) == 0 && written;
        written = std::fclose(file) == 0 && written;
        file = nullptr;
        if (written && std::rename(temporary.c_str(), target.c_str()) == 0) {
            return true;
        }
        unlink(temporary.c_str());
        return false;
    }

  private:
    static mode_t defaultFileMode() {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }

    std::string target;
    std::string temporary;
    std::FILE* file = nullptr;
};

// The key text of a value: its components in the six-significant-digit format joined by ",".
// Three floats take at most 3 x 12 characters and two commas.
struct KeyText {
    std::array<char, 40> text{};
    size_t length = 0;

    bool operator==(const KeyText& other) const {
        return length == other.length && std::memcmp(text.data(), other.text.data(), length) == 0;
    }
};

// Line numbers, from 1 in order of first appearance, of the distinct key texts of one kind: an
// open-addressing table over flat arrays, kept at most half full, so that a million keys cost
// a few contiguous allocations and rarely more than one probe.
class KeyLines {
  public:
    explicit KeyLines(size_t maximumKeys) : slots(capacityFor(maximumKeys)) {
        keys.reserve(maximumKeys);
    }

    // The line number of the key, and whether the key is new and its line must be written.
    std::pair<size_t, bool> find(const KeyText& key) {
        const size_t hash = std::hash<std::string_view>()({key.text.data(), key.length});
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.line == 0) {
                keys.push_back(key);
                slot = {hash, keys.size()};
                return {slot.line, true};
            }
            if (slot.hash == hash && keys[slot.line - 1] == key) {
                return {slot.line, false};
            }
        }
    }

  private:
    struct Slot {
        size_t hash = 0;
        size_t line = 0;  // 0 marks an empty slot
    };

    static size_t capacityFor(size_t maximumKeys) {
        size_t capacity = 16;
        while (capacity < 2 * maximumKeys) {
            capacity *= 2;
        }
        return capacity;
    }

    std::vector<Slot> slots;
    std::vector<KeyText> keys;
};

// Appends a float as the standard stream writes it by default: six significant digits, fixed or
// scientific notation whichever is shorter, no trailing zeros. Independent of the locale.
void appendNumber(std::string& out, float value) {
    char digits[32];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    out.append(digits, end.ptr);
}

void appendInteger(std::string& out, size_t value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}

template <size_t N>
KeyText makeKey(const std::array<float, N>& components) {
    KeyText key;
    char* cursor = key.text.data();
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) {
            *cursor++ = ',';
        }
        cursor = std::to_chars(cursor, key.text.data() + key.text.size(), components[i],
                               std::chars_format::general, 6)
                     .ptr;
    }
    key.length = static_cast<size_t>(cursor - key.text.data());
    return key;
}

// Writes "<prefix> a b c" and a newline for the given components.
template <size_t N>
void appendValueLine(std::string& line, const char* prefix, const std::array<float, N>& values) {
    line += prefix;
    for (float value : values) {
        line += ' ';
        appendNumber(line, value);
    }
    line += '\n';
}

// Writes one line per distinct key text among the first count values of N floats and returns
// the line number of each value. The key is formed from the stored value; the line shows
// written(stored).
template <size_t N, typename Written>
std::vector<size_t> writeDistinctValues(ReplacementFile& file, const char* prefix,
                                        const std::vector<float>& values, size_t count,
                                        Written written) {
    std::vector<size_t> lineOfValue(count);
    KeyLines lineOfKey(count);
    std::string line;
    for (size_t k = 0; k < count; ++k) {
        std::array<float, N> stored;
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(N * k), N, stored.begin());
        const auto [number, isNew] = lineOfKey.find(makeKey(stored));
        lineOfValue[k] = number;
        if (isNew) {
            line.clear();
            appendValueLine(line, prefix, written(stored));
            file.write(line);
        }
    }
    file.write("\n");
    return lineOfValue;
}

// The upper-left 3 by 3 part of the matrix applied to a direction: the translation is ignored.
Vector3 transformDirection(const Matrix4& m, const Vector3& d) {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

std::array<float, 3> components(const Vector3& v) { return {v.x, v.y, v.z}; }

Vector3 toVector(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// Line numbers of each model vertex's position, normal and texture coordinate. A vertex beyond
// the end of the normals or the texture coordinates has none, and its corners are written
// without that part.
struct VertexLines {
    std::vector<size_t> position;
    std::vector<size_t> normal;
    std::vector<size_t> texCoord;
};

// Writes one "f" line per triangle of the group, each corner as position/texture/normal,
// position//normal, position/texture or position, by what the corner's vertex has.
void writeFaces(ReplacementFile& file, const ObjGroup& group,
                const std::vector<unsigned int>& indices, const VertexLines& lines) {
    std::string line;
    const size_t begin = static_cast<size_t>(group.indexOffset);
    const size_t end = begin + static_cast<size_t>(group.indexCount);
    for (size_t corner = begin; corner < end; ++corner) {
        const size_t k = indices[corner];
        line += (corner - begin) % 3 == 0 ? "f " : " ";
        appendInteger(line, lines.position[k]);
        const bool hasTexCoord = k < lines.texCoord.size();
        if (hasTexCoord) {
            line += '/';
            appendInteger(line, lines.texCoord[k]);
        }
        if (k < lines.normal.size()) {
            line += hasTexCoord ? "/" : "//";
            appendInteger(line, lines.normal[k]);
        }
        if ((corner - begin) % 3 == 2) {
            line += '\n';
            file.write(line);
            line.clear();
        }
    }
}

void writeMaterial(ReplacementFile& file, const ObjMaterial& material) {
    std::string text = "newmtl " + material.name + '\n';
    appendValueLine<3>(text, "Ka", {material.ambient[0], material.ambient[1], material.ambient[2]});
    appendValueLine<3>(text, "Kd", {material.diffuse[0], material.diffuse[1], material.diffuse[2]});
    appendValueLine<3>(text, "Ks",
                       {material.specular[0], material.specular[1], material.specular[2]});
    appendValueLine<1>(text, "Ns", {material.shininess});
    if (!material.textureName.empty()) {
        text += "map_Kd " + material.textureName + '\n';
    }
    text += '\n';
    file.write(text);
}

// The MTL library's path: objPath cut before the last "." of its file-name part, then ".mtl".
// A dot in a folder name does not count.
std::string mtlPathFor(const std::string& objPath) {
    const size_t separator = objPath.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = objPath.rfind('.');
    const size_t stem = dot == std::string::npos || dot < nameStart ? objPath.size() : dot;
    return objPath.substr(0, stem) + ".mtl";
}

// The local time as ctime writes it, with its own newline.
std::string timeText(std::time_t now) {
    const char* text = std::ctime(&now);
    return text == nullptr ? "\n" : text;
}

}  // namespace

Vector3 ObjModel::transformPoint(const Matrix4& matrix, const Vector3& point) {
    const Matrix4& m = matrix;
    return {m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]};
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

    ReplacementFile obj(objFile);
    if (!obj.open()) {
        errorMessage = "Failed to open a file to save: " + objFile;
        return false;
    }
    std::string header = generated + "# Triangle Count: ";
    appendInteger(header, indices.size() / 3);
    header += "\n#   Vertex Count: ";
    appendInteger(header, vertices.size() / 3);
    header += "\n#    Group Count: ";
    appendInteger(header, groups.size());
    header += "\n\nmtllib " + mtlFile + "\n\n";
    obj.write(header);

    const size_t vertexCount = vertices.size() / 3;
    VertexLines lines;
    lines.position = writeDistinctValues<3>(obj, "v", vertices, vertexCount, [&](auto stored) {
        return transform == nullptr ? stored
                                    : components(transformPoint(*transform, toVector(stored)));
    });
    lines.normal = writeDistinctValues<3>(
        obj, "vn", normals, std::min(vertexCount, normals.size() / 3), [&](auto stored) {
            // Not renormalised: a scaling transform leaves the normals scaled.
            return transform == nullptr
                       ? stored
                       : components(transformDirection(*transform, toVector(stored)));
        });
    const size_t texCoordCount = writeTexCoords ? texCoords.size() / 2 : 0;
    lines.texCoord = writeDistinctValues<2>(obj, "vt", texCoords, texCoordCount, [](auto stored) {
        // The model keeps 1 - v of the file; the file gets its own convention back.
        return std::array<float, 2>{stored[0], 1.0f - stored[1]};
    });

    for (const ObjGroup& group : groups) {
        obj.write("g " + group.name + '\n');
        if (!group.materialName.empty()) {
            obj.write("usemtl " + group.materialName + '\n');
        }
        writeFaces(obj, group, indices, lines);
        obj.write("\n");
    }
    if (!obj.commit()) {
        errorMessage = "Failed to write a file to save: " + objFile;
        return false;
    }

    ReplacementFile mtl(mtlFile);
    if (!mtl.open()) {
        errorMessage = "Failed to open a mtl file to save: " + mtlFile;
        return false;
    }
    header = generated + "# Material Count: ";
    appendInteger(header, materials.size());
    header += "\n\n";
    mtl.write(header);
    for (const ObjMaterial& material : materials) {
        writeMaterial(mtl, material);
    }
    if (!mtl.commit()) {
        errorMessage = "Failed to write a mtl file to save: " + mtlFile;
        return false;
    }
    return true;
}
