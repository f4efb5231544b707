// The two texts that ObjModel::save writes: the OBJ file and its MTL library. Both read the
// model through its public interface only.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

class Matrix4;
class ObjModel;

namespace camview::detail {

class SafeFileWriter;

struct ObjTextOptions {
    std::string_view generated;  // the first header line, with its newline
    std::string_view mtlPath;    // as the "mtllib" line names it, relative to the OBJ file
    bool writeTexCoords = true;
    const Matrix4* transform = nullptr;  // null: the stored values
    bool shortestFloats = false;         // see ObjSaveOptions
    // Told now and then how many corners the face lines hold so far; may be empty.
    std::function<void(std::size_t)> cornersWritten;
};

// The header, the library line, each distinct position, normal and texture coordinate once,
// then each group with its faces.
void writeObjText(const ObjModel& model, const ObjTextOptions& options, SafeFileWriter& file);
// The header, then each material's colours, shininess and texture.
void writeMtlText(const ObjModel& model, std::string_view generated, SafeFileWriter& file);

}  // namespace camview::detail
