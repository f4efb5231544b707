// A second, deliberately plain OBJ and MTL reader for differential fuzzing: the file's lines sorted
// by kind, vertex lines first, each statement with the number of lines of each kind above it (a
// negative index counts back from these), an ordered map of corner texts and the lines they name,
// and the C library's atof and stoi for every number. What ObjModel reads must equal what this
// reads, float for float.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "camview/model/obj_model.h"
#include "camview/model/polygon_triangulation.h"
#include "model_checks.h"

namespace fuzz {

// Each entry function builds one Reader around a fresh ReferenceModel, which the Reader fills
// through a reference. The Reader sorts all lines first and converts the vertex, normal and
// texture-coordinate lines to float lists. It then runs the other statements in file order, so a
// face may name lines below it. A face is checked, split into triangles and appended to shared
// vertex and index lists, in which groups are ranges. Group counts are complete only once the
// whole read has succeeded. The comparison functions at the end set the result against a snapshot
// of an ObjModel.
struct ReferenceModel {
    bool ok = false;
    // Not a sign of failure by itself: an MTL library that cannot be opened sets this message, yet
    // the read goes on and ok can still become true.
    std::string errorMessage = "No Error.";
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    // Three entries per triangle, each the number of a vertex in vertices, counted in whole
    // vertices and not in floats.
    std::vector<unsigned int> indices;
    std::vector<float> faceNormals;  // x, y, z per triangle
    std::vector<ObjGroup> groups;
    std::vector<ObjMaterial> materials;
    float box[6] = {0, 0, 0, 0, 0, 0};  // min x, y, z, max x, y, z
};

namespace reference {

// Runs of characters not in `delimiters`.
inline std::vector<std::string> splitRuns(const std::string& text, const char* delimiters,
                                          size_t delimiterCount) {
    // The count is passed in so that the terminating zero of the delimiter array stays out of the
    // set; a zero byte in the text is thus an ordinary character.
    const std::string set(delimiters, delimiterCount);
    std::vector<std::string> runs;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && set.find(text[i]) != std::string::npos) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && set.find(text[i]) == std::string::npos) {
            ++i;
        }
        // Delimiters at the end of the text leave start equal to i, and without this test they
        // would add an empty run. No run is ever empty, so "1//3" split at "/" gives "1" and "3".
        if (i > start) {
            runs.push_back(text.substr(start, i - start));
        }
    }
    return runs;
}

// Every NaN that the reader computes is the one quiet NaN.
inline float canonical(float value) {
    return std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : value;
}

inline std::vector<std::string> spaceFields(const std::string& line) {
    return splitRuns(line, " \t", 2);
}

// A missing field counts as 0, as does one that atof cannot read, so "v 1 2" is the point (1, 2,
// 0). The value is parsed as a double and then narrowed to float.
inline float field(const std::vector<std::string>& fields, size_t i) {
    return i < fields.size() ? static_cast<float>(std::atof(fields[i].c_str())) : 0.0f;
}

class Reader {
  public:
    Reader(ReferenceModel& model, std::string path) : model(model), path(std::move(path)) {
        // The parameter has the member's name and has been moved from by now, hence the explicit
        // this->path.
        const size_t separator = this->path.find_last_of("/\\");
        // The separator is kept so that a file name can be appended directly: "a/b.obj" gives
        // "a/". A path without one gives an empty directory, and libraries are then opened
        // relative to the working directory.
        directory = separator == std::string::npos ? "" : this->path.substr(0, separator + 1);
    }

    void readMtlText(std::string text) {
        static const char LINE_BREAKS[] = "\n\r\f";
        static const char DELIMITERS[] = " \t\v\n\r\f";
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            text.erase(0, 3);
        }
        // A backslash before a line break (CRLF as one) or at the end is a space, the break gone.
        for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) {
            const bool lineEnds =
                at + 1 == text.size() ||
                std::string_view(LINE_BREAKS, 3).find(text[at + 1]) != std::string_view::npos;
            const size_t breakSize = text.compare(at + 1, 2, "\r\n") == 0 ? 2 : lineEnds ? 1 : 0;
            if (breakSize > 0) {
                text.replace(at, 1 + std::min(breakSize, text.size() - at - 1), " ");
            }
        }
        for (const std::string& line : splitRuns(text, LINE_BREAKS, 3)) {
            if (line[0] == '#') {
                continue;
            }
            const std::vector<std::string> fields = splitRuns(line, DELIMITERS, 6);
            const std::string keyword = fields.empty() ? "" : fields[0];
            if (keyword == "newmtl") {
                ObjMaterial material;
                material.name = fields.size() > 1 ? fields[1] : "";
                model.materials.push_back(material);
                currentMaterial = static_cast<int>(model.materials.size()) - 1;
                continue;
            }
            if (currentMaterial < 0) {
                continue;
            }
            ObjMaterial& material = model.materials[static_cast<size_t>(currentMaterial)];
            float* colour = keyword == "Ka"   ? material.ambient
                            : keyword == "Kd" ? material.diffuse
                            : keyword == "Ks" ? material.specular
                                              : nullptr;
            if (colour != nullptr) {
                for (size_t i = 0; i < 3; ++i) {
                    colour[i] = field(fields, i + 1);
                }
            } else if (keyword == "Ns") {
                material.shininess = field(fields, 1);
            } else if (keyword == "d") {
                material.ambient[3] = material.diffuse[3] = material.specular[3] = field(fields, 1);
            } else if (keyword == "map_Kd") {
                material.textureName = fields.size() > 1 ? fields[1] : "";
            }
        }
    }

    bool read(std::string text) {
        const std::string start = text.substr(0, 3);
        if (start.compare(0, 2, "\xFE\xFF") == 0 || start.compare(0, 2, "\xFF\xFE") == 0) {
            model.errorMessage = "File is UTF-16 text, not an OBJ file: " + path;
            return false;
        }
        if (start == "\xEF\xBB\xBF") {
            text.erase(0, 3);
        }
        // Text with a NUL byte is not OBJ text: the first one fails the read, whatever else the
        // text holds.
        const size_t nul = text.find('\0');
        if (nul != std::string::npos) {
            const auto line =
                1 + std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n');
            model.errorMessage =
                "NUL byte in " + path + " line " + std::to_string(line) + ": not OBJ text";
            return false;
        }
        sortLines(text);
        for (const std::string& line : vertexLines) {
            const std::vector<std::string> fields = spaceFields(line);
            fileVertices.insert(fileVertices.end(),
                                {field(fields, 1), field(fields, 2), field(fields, 3)});
        }
        for (const std::string& line : normalLines) {
            const std::vector<std::string> fields = spaceFields(line);
            const float x = field(fields, 1);
            const float y = field(fields, 2);
            const float z = field(fields, 3);
            const float length = std::sqrt(x * x + y * y + z * z);
            fileNormals.insert(fileNormals.end(),
                               {canonical(x * (1.0f / length)), canonical(y * (1.0f / length)),
                                canonical(z * (1.0f / length))});
        }
        for (const std::string& line : texCoordLines) {
            const std::vector<std::string> fields = spaceFields(line);
            fileTexCoords.insert(fileTexCoords.end(), {field(fields, 1), 1.0f - field(fields, 2)});
        }
        for (const Statement& statement : statements) {
            if (!runStatement(statement)) {
                return false;
            }
        }
        if (currentGroup >= 0) {
            ObjGroup& last = model.groups[static_cast<size_t>(currentGroup)];
            last.indexCount = static_cast<int>(model.indices.size()) - last.indexOffset;
        }
        std::vector<ObjGroup> kept;
        for (const ObjGroup& group : model.groups) {
            if (group.indexCount != 0) {
                kept.push_back(group);
            }
        }
        model.groups = kept;
        if (!anyTexCoord) {
            model.texCoords.clear();
        }
        replaceNonFiniteNormals();
        computeBoundingBox();
        return true;
    }

  private:
    // The lines of each kind that stand above a statement.
    struct ListCounts {
        size_t positions;
        size_t normals;
        size_t texCoords;
    };

    struct Statement {
        // The whole line is kept, since mtllib takes its argument from the raw text and not from
        // the split fields.
        std::string line;
        size_t number;
        ListCounts before;
    };

    // A line that ends in a backslash is joined with the next, the backslash a space, and keeps
    // the number of its first line.
    void sortLines(const std::string& text) {
        size_t start = 0;
        size_t number = 0;
        std::string joined;
        size_t joinedNumber = 0;
        bool continues = false;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const bool last = end == std::string::npos;
            if (last) {
                end = text.size();
            }
            size_t lineEnd = end;
            if (!last && lineEnd > start && text[lineEnd - 1] == '\r') {
                --lineEnd;
            }
            ++number;
            if (!continues) {
                joined.clear();
                joinedNumber = number;
            }
            joined += text.substr(start, lineEnd - start);
            continues = lineEnd > start && text[lineEnd - 1] == '\\';
            if (continues) {
                joined.back() = ' ';
            } else {
                classify(joined, joinedNumber);
            }
            start = end + 1;
        }
        if (continues) {
            classify(joined, joinedNumber);
        }
    }

    // By the first two characters after the spaces and tabs that indent the line.
    void classify(std::string line, size_t number) {
        line.erase(0, std::min(line.size(), line.find_first_not_of(" \t")));
        if (line.size() < 2 || line[0] == '#') {
            return;
        }
        if (line[0] != 'v') {
            statements.push_back(
                {line, number, {vertexLines.size(), normalLines.size(), texCoordLines.size()}});
        } else if (line[1] == 'n') {
            normalLines.push_back(line);
        } else if (line[1] == 't') {
            texCoordLines.push_back(line);
        } else if (line[1] == ' ' || line[1] == '\t') {
            vertexLines.push_back(line);
        }
    }

    bool runStatement(const Statement& statement) {
        std::vector<std::string> fields = spaceFields(statement.line);
        const std::string keyword = fields.empty() ? "" : fields[0];
        if (keyword == "f") {
            const std::vector<std::string> corners(fields.begin() + 1, fields.end());
            if (!checkCorners(corners, statement)) {
                return false;
            }
            if (corners.size() < 3) {
                return true;
            }
            if (currentGroup == -1) {
                addGroup("ObjModel_default_group");
            }
            return parseFace(triangulate(corners, statement), statement);
        }
        if (keyword == "g") {
            addGroup(fields.size() > 1 ? fields[1] : "");
        } else if (keyword == "mtllib") {
            const size_t keywordEnd = statement.line.find("mtllib") + 6;
            const size_t argument = statement.line.find_first_not_of(" \t", keywordEnd);
            readMtl(argument == std::string::npos ? "" : statement.line.substr(argument));
            currentMaterial = -1;
        } else if (keyword == "usemtl") {
            // The material holds for the faces after the line, across groups; a group with
            // faces of another material goes on as a group of its name with this one.
            const int index = materialIndex(fields.size() > 1 ? fields[1] : "");
            selectedMaterial = index < 0 ? "" : model.materials[static_cast<size_t>(index)].name;
            currentMaterial = index;
            if (currentGroup >= 0) {
                ObjGroup& group = model.groups[static_cast<size_t>(currentGroup)];
                if (static_cast<size_t>(group.indexOffset) == model.indices.size()) {
                    group.materialName = selectedMaterial;
                } else if (group.materialName != selectedMaterial) {
                    addGroup(group.name);
                }
            }
        }
        return true;
    }

    static bool exists(const std::string& path) {
        return path.find('\0') == std::string::npos && access(path.c_str(), F_OK) == 0;
    }

    // The library's path relative to the OBJ file's folder (as it stands when absolute), then
    // its file name in that folder; the last place when neither holds a file.
    std::string libraryPath(const std::string& name) const {
        const size_t separator = name.find_last_of("/\\");
        std::string beside =
            directory + (separator == std::string::npos ? name : name.substr(separator + 1));
        if (separator == std::string::npos) {
            return beside;
        }
        const std::string named = name[0] == '/' ? name : directory + name;
        return exists(named) ? named : beside;
    }

    // Each blank-separated word names a library, unless the whole argument names a file.
    void readMtl(const std::string& argument) {
        if (argument.find_first_of(" \t") == std::string::npos || exists(libraryPath(argument))) {
            readMtlLibrary(argument);
            return;
        }
        for (const std::string& name : splitRuns(argument, " \t", 2)) {
            readMtlLibrary(name);
        }
    }

    void readMtlLibrary(const std::string& name) {
        const std::string mtlPath = libraryPath(name);
        // A library named again is not read again, whether or not it could be read.
        if (!librariesNamed.insert(mtlPath).second) {
            return;
        }
        std::FILE* file =
            mtlPath.find('\0') == std::string::npos ? std::fopen(mtlPath.c_str(), "r") : nullptr;
        if (file == nullptr) {
            model.errorMessage = "Failed to open a MTL file to read: " + mtlPath;
            return;
        }
        std::string text;
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
            text.append(chunk, got);
        }
        // A path that opens but cannot be read, such as a folder, is no library either.
        const bool readable = !std::ferror(file);
        std::fclose(file);
        if (!readable) {
            model.errorMessage = "Failed to open a MTL file to read: " + mtlPath;
            return;
        }
        readMtlText(text);
    }

    int materialIndex(const std::string& name) const {
        // The search runs from the front, so of several materials with one name the first is used.
        for (size_t i = 0; i < model.materials.size(); ++i) {
            if (model.materials[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // A group opens with the selected material.
    void addGroup(const std::string& name) {
        ObjGroup group;
        group.name = name;
        group.materialName = selectedMaterial;
        group.indexOffset = static_cast<int>(model.indices.size());
        model.groups.push_back(group);
        currentGroup = static_cast<int>(model.groups.size()) - 1;
        if (model.groups.size() > 1) {
            ObjGroup& previous = model.groups[model.groups.size() - 2];
            previous.indexCount = static_cast<int>(model.indices.size()) - previous.indexOffset;
        }
    }

    // A convex polygon is the fan (c0, c1, c2), (c2, c3, c0), (c3, c4, c0), ...; any other one
    // takes the triangles that the library's polygon triangulation gives, as they come.
    std::vector<std::string> triangulate(const std::vector<std::string>& corners,
                                         const Statement& statement) const {
        if (corners.size() <= 3) {
            return corners;
        }
        std::vector<Vector3> positions;
        for (const std::string& text : corners) {
            CornerEntries entries;
            resolveCorner(text, statement.before, entries);
            const float* p = &fileVertices[3 * entries.position];
            positions.emplace_back(p[0], p[1], p[2]);
        }
        std::vector<uint32_t> triangles;
        camview::detail::triangulatePolygon(positions.data(), positions.size(), triangles);
        std::vector<uint32_t> fan;
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
            fan.insert(fan.end(), {0, i, i + 1});
        }
        std::vector<std::string> triangulated;
        if (triangles != fan) {
            for (const uint32_t corner : triangles) {
                triangulated.push_back(corners[corner]);
            }
            return triangulated;
        }
        triangulated = {corners[0], corners[1], corners[2]};
        for (size_t i = 3; i < corners.size(); ++i) {
            triangulated.insert(triangulated.end(), {corners[i - 1], corners[i], corners[0]});
        }
        return triangulated;
    }

    // The entry an index names in a list of `count` entries of which `before` stand above the
    // face, as stoi reads it; false when it is no integer, lies outside the 32-bit range, is 0,
    // lies past the list or counts back past its first entry.
    static bool resolve(const std::string& text, size_t before, size_t count, size_t& entry) {
        // The wider type makes the negation below valid even for the smallest 32-bit value.
        long long index = 0;
        try {
            // stoi accepts a leading number and ignores what follows, so "2x" is 2. It throws for
            // text without a number and for values out of range.
            index = std::stoi(text);
        } catch (const std::exception&) {
            return false;
        }
        const long long size = static_cast<long long>(count);
        // Positive indices are tested against the whole file's count, so they may name later
        // lines.
        if (index > 0 && index <= size) {
            entry = static_cast<size_t>(index - 1);
            return true;
        }
        if (index < 0 && -index <= static_cast<long long>(before)) {
            // With 4 lines above, -1 gives entry 3 and -4 gives entry 0, while -5 is refused by
            // the test.
            entry = static_cast<size_t>(static_cast<long long>(before) + index);
            return true;
        }
        return false;
    }

    // Two corners are one vertex when they have the same text and name the same lines. A vertex
    // whose corner names no normal takes the face normal of the triangle that makes it.
    bool parseFace(const std::vector<std::string>& corners, const Statement& statement) {
        float slots[3][3] = {};
        std::vector<size_t> withoutNormal;
        for (size_t i = 0; i < corners.size(); ++i) {
            const size_t slot = i % 3;
            const std::string& text = corners[i];
            CornerEntries entries;
            if (!resolveCorner(text, statement.before, entries)) {
                return failCorner(text, statement.number);
            }
            const CornerKey key(text, entries.position, entries.texCoord, entries.normal);
            const auto known = vertexMap.find(key);
            if (known != vertexMap.end()) {
                model.indices.push_back(static_cast<unsigned int>(known->second));
                for (size_t c = 0; c < 3; ++c) {
                    slots[slot][c] = model.vertices[3 * known->second + c];
                }
            } else {
                const int k = static_cast<int>(model.vertices.size() / 3);
                if (!makeVertex(entries, slots[slot])) {
                    withoutNormal.push_back(static_cast<size_t>(k));
                }
                vertexMap[key] = k;
                model.indices.push_back(static_cast<unsigned int>(k));
            }
            if (slot != 2) {
                continue;
            }
            const float e1[3] = {slots[1][0] - slots[0][0], slots[1][1] - slots[0][1],
                                 slots[1][2] - slots[0][2]};
            const float e2[3] = {slots[2][0] - slots[0][0], slots[2][1] - slots[0][1],
                                 slots[2][2] - slots[0][2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            const float inverse = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const float normal[3] = {canonical(n[0] * inverse), canonical(n[1] * inverse),
                                     canonical(n[2] * inverse)};
            model.faceNormals.insert(model.faceNormals.end(), normal, normal + 3);
            for (const size_t k : withoutNormal) {
                std::memcpy(&model.normals[3 * k], normal, sizeof(normal));
            }
            withoutNormal.clear();
        }
        return true;
    }

    // The entries a corner text names, by its form.
    struct CornerEntries {
        size_t parts = 0;
        bool slashes = false;  // "//" occurs: two parts are a position and a normal
        // Entries count from 0, in lines and not in floats. Those the text does not name stay 0.
        size_t position = 0;
        size_t texCoord = 0;
        size_t normal = 0;
    };

    bool resolveCorner(const std::string& text, const ListCounts& before,
                       CornerEntries& entries) const {
        const std::vector<std::string> parts = splitRuns(text, "/", 1);
        entries.parts = parts.size();
        entries.slashes = text.find("//") != std::string::npos;
        if (parts.empty() ||
            !resolve(parts[0], before.positions, fileVertices.size() / 3, entries.position)) {
            return false;
        }
        const size_t texCoordCount = fileTexCoords.size() / 2;
        const size_t normalCount = fileNormals.size() / 3;
        // The double slash decides the meaning of the second part: "5/7" names texture coordinate
        // 7, "5//7" normal 7.
        if (parts.size() == 2) {
            return entries.slashes
                       ? resolve(parts[1], before.normals, normalCount, entries.normal)
                       : resolve(parts[1], before.texCoords, texCoordCount, entries.texCoord);
        }
        if (parts.size() == 3) {
            return resolve(parts[1], before.texCoords, texCoordCount, entries.texCoord) &&
                   resolve(parts[2], before.normals, normalCount, entries.normal);
        }
        // With one part, or with four or more, only the position has been resolved.
        return true;
    }

    // Appends the vertex with its texture coordinate (the file's (0, 0) when its corner names
    // none) and its normal (0 until its triangle's is known when its corner names none); true
    // when it has a normal of its own. A corner of four or more parts takes its position only
    // and leaves its triangle's slot as it was.
    bool makeVertex(const CornerEntries& entries, float* slot) {
        const float* p = &fileVertices[3 * entries.position];
        model.vertices.insert(model.vertices.end(), p, p + 3);
        const bool texCoord = (entries.parts == 2 && !entries.slashes) || entries.parts == 3;
        const bool normal = (entries.parts == 2 && entries.slashes) || entries.parts == 3;
        if (entries.parts < 4) {
            slot[0] = p[0];
            slot[1] = p[1];
            slot[2] = p[2];
        }
        anyTexCoord = anyTexCoord || texCoord;
        if (texCoord) {
            const float* t = &fileTexCoords[2 * entries.texCoord];
            model.texCoords.insert(model.texCoords.end(), t, t + 2);
        } else {
            model.texCoords.insert(model.texCoords.end(), {0.0f, 1.0f});
        }
        if (normal) {
            const float* n = &fileNormals[3 * entries.normal];
            model.normals.insert(model.normals.end(), n, n + 3);
        } else {
            model.normals.insert(model.normals.end(), {0.0f, 0.0f, 0.0f});
        }
        return normal;
    }

    // Every corner of a face must name lines of the file, the first bad one in the face's own
    // order failing the read. A face of fewer than three corners makes no triangle and adds
    // nothing, so that it cannot put the triangles after it out of step.
    bool checkCorners(const std::vector<std::string>& corners, const Statement& statement) {
        for (const std::string& text : corners) {
            CornerEntries entries;
            if (!resolveCorner(text, statement.before, entries)) {
                return failCorner(text, statement.number);
            }
        }
        return true;
    }

    bool failCorner(const std::string& text, size_t number) {
        // The text is the corner as written in the file, and the constant false lets callers
        // return this call directly.
        model.errorMessage =
            "Bad face index in " + path + " line " + std::to_string(number) + ": " + text;
        return false;
    }

    static bool finite(const float* v) {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    }

    // A vertex whose normal is not finite takes the face normal of the first triangle using it
    // whose normal is finite and not zero, or +z when there is none.
    void replaceNonFiniteNormals() {
        for (size_t k = 0; 3 * k + 2 < model.normals.size(); ++k) {
            float* normal = &model.normals[3 * k];
            if (finite(normal)) {
                continue;
            }
            const float* replacement = nullptr;
            for (size_t c = 0; c < model.indices.size() && replacement == nullptr; ++c) {
                const float* face = &model.faceNormals[3 * (c / 3)];
                const bool direction =
                    finite(face) && (face[0] != 0 || face[1] != 0 || face[2] != 0);
                if (model.indices[c] == k && direction) {
                    replacement = face;
                }
            }
            static const float UP[3] = {0, 0, 1};
            std::memcpy(normal, replacement == nullptr ? UP : replacement, 3 * sizeof(float));
        }
    }

    void computeBoundingBox() {
        const float largest = std::numeric_limits<float>::max();
        float* box = model.box;
        // The box starts inside out so that the first ordinary value replaces both bounds. Without
        // vertices it stays that way.
        box[0] = box[1] = box[2] = largest;
        box[3] = box[4] = box[5] = -largest;
        for (size_t i = 0; i + 2 < model.vertices.size(); i += 3) {
            for (size_t c = 0; c < 3; ++c) {
                const float value = model.vertices[i + c];
                // Comparisons with NaN are false, so NaN coordinates leave the box unchanged.
                if (box[c] > value) {
                    box[c] = value;
                }
                if (value > box[3 + c]) {
                    box[3 + c] = value;
                }
            }
        }
    }

    ReferenceModel& model;
    std::string path;
    std::string directory;
    std::set<std::string> librariesNamed;
    std::vector<std::string> vertexLines;
    std::vector<std::string> normalLines;
    std::vector<std::string> texCoordLines;
    std::vector<Statement> statements;
    std::vector<float> fileVertices;
    std::vector<float> fileNormals;
    std::vector<float> fileTexCoords;
    // A corner's text and the position, texture-coordinate and normal entries it names.
    using CornerKey = std::tuple<std::string, size_t, size_t, size_t>;
    std::map<CornerKey, int> vertexMap;
    int currentGroup = -1;
    bool anyTexCoord = false;  // some corner names a texture coordinate
    int currentMaterial = -1;  // the material the library's property lines change
    std::string selectedMaterial;
};

}  // namespace reference

// Floats compared by their bits, except that every NaN equals every NaN: the sign and payload of a
// NaN are not something a file can rely on.
inline bool sameValues(const float* a, const float* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const bool bothNan = std::isnan(a[i]) && std::isnan(b[i]);
        // Comparing bytes tells 0.0 from -0.0, which the equality operator would treat as equal.
        if (!bothNan && std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

inline bool sameValues(const std::vector<float>& a, const std::vector<float>& b) {
    // The sizes must agree first, because the pointer version reads count floats from both sides.
    return a.size() == b.size() && sameValues(a.data(), b.data(), a.size());
}

inline bool sameMaterialValues(const ObjMaterial& a, const ObjMaterial& b) {
    return a.name == b.name && a.textureName == b.textureName &&
           sameValues(a.ambient, b.ambient, 4) && sameValues(a.diffuse, b.diffuse, 4) &&
           sameValues(a.specular, b.specular, 4) && sameValues(&a.shininess, &b.shininess, 1);
}

inline bool sameMaterials(const std::vector<ObjMaterial>& a, const std::vector<ObjMaterial>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t m = 0; m < a.size(); ++m) {
        if (!sameMaterialValues(a[m], b[m])) {
            return false;
        }
    }
    return true;
}

// Whether the model holds exactly what the reference read.
inline bool sameAsReference(const ObjModel& model, const ReferenceModel& expected) {
    // Neither ok nor errorMessage is looked at here, so whether both readers accepted the file has
    // to be compared separately.
    const ModelSnapshot got(model);
    if (got.groups.size() != expected.groups.size()) {
        return false;
    }
    for (size_t g = 0; g < got.groups.size(); ++g) {
        const ObjGroup& a = got.groups[g];
        const ObjGroup& b = expected.groups[g];
        if (a.name != b.name || a.materialName != b.materialName ||
            a.indexOffset != b.indexOffset || a.indexCount != b.indexCount) {
            return false;
        }
    }
    // Vertices and indices must match in order as well as in value; the same shape with its
    // vertices numbered differently counts as a mismatch.
    return got.indices == expected.indices && sameValues(got.vertices, expected.vertices) &&
           sameValues(got.normals, expected.normals) &&
           sameValues(got.texCoords, expected.texCoords) &&
           sameValues(got.faceNormals, expected.faceNormals) &&
           sameMaterials(got.materials, expected.materials) && sameValues(got.box, expected.box, 6);
}

// Reads the OBJ text as if from the file at path (MTL libraries are opened next to it).
inline ReferenceModel readReference(const std::string& text, const std::string& path) {
    ReferenceModel model;
    reference::Reader reader(model, path);
    model.ok = reader.read(text);
    return model;
}

// Reads an MTL library's text into a model without materials.
inline ReferenceModel readReferenceMtl(const std::string& text) {
    ReferenceModel model;
    reference::Reader reader(model, "");
    reader.readMtlText(text);
    // MTL text has no failing case, so ok is set without a test, and the box keeps its zeros
    // because no geometry was read.
    model.ok = true;
    return model;
}

}  // namespace fuzz
