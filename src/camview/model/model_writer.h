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
// A keyword, a blank, a name and a line feed, as in "g box": a name that ends in a backslash
// takes a blank after it, since a backslash before a line break continues the line on the next.
void writeNameLine(SafeFileWriter& file, std::string_view keyword, std::string_view name);

}  // namespace camview::detail
