// A model to and from other mesh formats: a PLY file read as the OBJ lines it stands for, and the
// model's triangles written as binary PLY and binary STL.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "camview/math/matrix3.h"
#include "camview/math/matrix4.h"
#include "camview/model/number_format.h"
#include "camview/model/obj_model.h"
#include "camview/model/ply_mesh.h"
#include "camview/model/safe_file_writer.h"

using namespace camview::detail;

namespace {

// The most characters std::to_chars writes for the shortest text of a float.
constexpr std::size_t SHORTEST_FLOAT_MAX = 20;

void appendFloats(std::string& text, const char* keyword, const float* values, std::size_t count) {
    text += keyword;
    char number[SHORTEST_FLOAT_MAX];
    for (std::size_t i = 0; i < count; ++i) {
        text += ' ';
        text.append(number, std::to_chars(number, number + sizeof number, values[i]).ptr);
    }
    text += '\n';
}

// The OBJ text of the mesh: the shortest text of each float reads back to the same float, and
// each face's corners name the same line of each kind.
std::string objTextOf(const PlyMesh& mesh) {
    std::string text;
    const std::size_t vertices = mesh.getVertexCount();
    const bool withNormals = mesh.getNormals().size() == 3 * vertices && vertices > 0;
    const bool withTexCoords = mesh.getTexCoords().size() == 2 * vertices && vertices > 0;
    for (std::size_t v = 0; v < vertices; ++v) {
        appendFloats(text, "v", &mesh.getPositions()[3 * v], 3);
        if (withNormals) {
            appendFloats(text, "vn", &mesh.getNormals()[3 * v], 3);
        }
        if (withTexCoords) {
            appendFloats(text, "vt", &mesh.getTexCoords()[2 * v], 2);
        }
    }
    const std::vector<std::uint32_t>& starts = mesh.getFaceStarts();
    char number[INTEGER_TEXT_MAX];
    for (std::size_t f = 0; f + 1 < starts.size(); ++f) {
        text += 'f';
        for (std::uint32_t c = starts[f]; c < starts[f + 1]; ++c) {
            const std::string_view corner(
                number,
                static_cast<std::size_t>(
                    formatInteger(number, std::size_t{mesh.getFaceCorners()[c]} + 1) - number));
            text += ' ';
            text += corner;
            if (withTexCoords || withNormals) {
                text += '/';
                if (withTexCoords) {
                    text += corner;
                }
                if (withNormals) {
                    text += '/';
                    text += corner;
                }
            }
        }
        text += '\n';
    }
    return text;
}

// Little-endian bytes of a float or an integer, whatever the machine's order.
void putFloat(char*& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        *out++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

void putUint(char*& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        *out++ = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

Vector3 vectorAt(const float* components) { return {components[0], components[1], components[2]}; }

// The model's position or normal as the file gets it.
class WrittenGeometry {
  public:
    explicit WrittenGeometry(const Matrix4* matrix)
        : transform(matrix), rotation(matrix == nullptr ? Matrix3() : matrix->rotationPart()) {}

    Vector3 position(const float* stored) const {
        return transform == nullptr ? vectorAt(stored) : *transform * vectorAt(stored);
    }
    // Normals take the matrix without its translation and are not renormalised, as in save.
    Vector3 normal(const float* stored) const {
        return transform == nullptr ? vectorAt(stored) : rotation * vectorAt(stored);
    }

  private:
    const Matrix4* transform;
    Matrix3 rotation;
};

// The unit normal of a written triangle, or zero for one of no area.
Vector3 triangleNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = (b - a).cross(c - a);
    const float length = n.length();
    return length > 0.0f && std::isfinite(length) ? n * (1.0f / length) : Vector3(0, 0, 0);
}

}  // namespace

bool ObjModel::readPly(const char* path) {
    PlyMesh mesh;
    if (!mesh.read(path)) {
        errorMessage = mesh.getErrorMessage();
        errorCode = mesh.getErrorCode();
        errorLine = mesh.getErrorLine();
        return false;
    }
    if (!readText(objTextOf(mesh), path)) {
        return false;
    }
    if (!mesh.getColours().empty()) {
        warnings.push_back(std::string(path) +
                           " has vertex colours, which the model does not keep.");
    }
    return true;
}

bool ObjModel::savePly(const char* path, bool writeTexCoords, const Matrix4* transform) {
    if (path == nullptr) {
        errorMessage = "File name is not defined.";
        errorCode.clear();
        return false;
    }
    SafeFileWriter file(path);
    if (!file.open()) {
        errorMessage = "Failed to open a file to save: " + std::string(path);
        errorCode = file.error();
        return false;
    }
    const auto vertexCount = static_cast<std::size_t>(getVertexCount());
    const bool withNormals = normals.size() == 3 * vertexCount && vertexCount > 0;
    const bool withTexCoords =
        writeTexCoords && texCoords.size() == 2 * vertexCount && vertexCount > 0;
    std::string header = "ply\nformat binary_little_endian 1.0\ncomment Generated by camview\n";
    header += "element vertex " + std::to_string(vertexCount) + "\n";
    header += "property float x\nproperty float y\nproperty float z\n";
    if (withNormals) {
        header += "property float nx\nproperty float ny\nproperty float nz\n";
    }
    if (withTexCoords) {
        header += "property float u\nproperty float v\n";
    }
    header += "element face " + std::to_string(indices.size() / 3) + "\n";
    header += "property list uchar uint vertex_indices\nend_header\n";
    file.write(header);
    const WrittenGeometry geometry(transform);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        char* out = file.room(32);
        const Vector3 p = geometry.position(&vertices[3 * v]);
        putFloat(out, p.x);
        putFloat(out, p.y);
        putFloat(out, p.z);
        if (withNormals) {
            const Vector3 n = geometry.normal(&normals[3 * v]);
            putFloat(out, n.x);
            putFloat(out, n.y);
            putFloat(out, n.z);
        }
        if (withTexCoords) {
            // Unless it keeps them as written, the model keeps 1 - v of the file, as OBJ's "vt"
            // has it.
            putFloat(out, texCoords[2 * v]);
            putFloat(out, texCoordsAsWritten ? texCoords[2 * v + 1] : 1.0f - texCoords[2 * v + 1]);
        }
        file.extend(out);
    }
    for (std::size_t corner = 0; corner + 3 <= indices.size(); corner += 3) {
        char* out = file.room(13);
        putUint(out, 3, 1);
        for (std::size_t k = 0; k < 3; ++k) {
            putUint(out, indices[corner + k], 4);
        }
        file.extend(out);
    }
    if (!file.commit()) {
        errorMessage = "Failed to write a file to save: " + std::string(path);
        errorCode = file.error();
        return false;
    }
    return true;
}

bool ObjModel::saveStl(const char* path, const Matrix4* transform) {
    if (path == nullptr) {
        errorMessage = "File name is not defined.";
        errorCode.clear();
        return false;
    }
    SafeFileWriter file(path);
    if (!file.open()) {
        errorMessage = "Failed to open a file to save: " + std::string(path);
        errorCode = file.error();
        return false;
    }
    // A binary STL header must not start with "solid", which marks the ASCII form.
    std::string header = "binary STL written by camview";
    header.resize(80, ' ');
    file.write(header);
    char* out = file.room(4);
    putUint(out, static_cast<std::uint32_t>(indices.size() / 3), 4);
    file.extend(out);
    const WrittenGeometry geometry(transform);
    for (std::size_t corner = 0; corner + 3 <= indices.size(); corner += 3) {
        const Vector3 a = geometry.position(&vertices[3 * std::size_t{indices[corner]}]);
        const Vector3 b = geometry.position(&vertices[3 * std::size_t{indices[corner + 1]}]);
        const Vector3 c = geometry.position(&vertices[3 * std::size_t{indices[corner + 2]}]);
        out = file.room(50);
        for (const Vector3& v : {triangleNormal(a, b, c), a, b, c}) {
            putFloat(out, v.x);
            putFloat(out, v.y);
            putFloat(out, v.z);
        }
        putUint(out, 0, 2);
        file.extend(out);
    }
    if (!file.commit()) {
        errorMessage = "Failed to write a file to save: " + std::string(path);
        errorCode = file.error();
        return false;
    }
    return true;
}
