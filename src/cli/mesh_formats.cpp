// Telling a mesh file's format by its extension.
#include "cli/mesh_formats.h"

#include <algorithm>
#include <cctype>

namespace {

// The extension of the file-name part, lower-cased, without its dot; empty when there is none.
std::string extensionOf(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

MeshFormat formatNamed(const std::string& name) {
    if (name == "obj") {
        return MeshFormat::OBJ;
    }
    if (name == "ply") {
        return MeshFormat::PLY;
    }
    if (name == "stl") {
        return MeshFormat::STL;
    }
    return MeshFormat::UNKNOWN;
}

MeshFormat formatOfPath(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension.empty() ? MeshFormat::OBJ : formatNamed(extension);
}

std::string unreadableFormat(const std::string& path, MeshFormat format) {
    if (format == MeshFormat::OBJ || format == MeshFormat::PLY) {
        return {};
    }
    return "cannot read " + path + ": camview-obj reads OBJ and PLY files (.obj, .ply)" +
           (format == MeshFormat::STL ? ", not STL" : "");
}

std::string unwritableFormat(const std::string& path, MeshFormat format) {
    if (format != MeshFormat::UNKNOWN) {
        return {};
    }
    return "cannot write " + path +
           ": camview-obj writes OBJ, PLY and STL files (.obj, .ply, .stl, or --format)";
}
