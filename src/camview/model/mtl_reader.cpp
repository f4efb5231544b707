// Reads Wavefront MTL material libraries into the model's materials.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "camview/model/number_parser.h"
#include "camview/model/obj_model.h"
#include "camview/text/field_cursor.h"
#include "camview/text/text_start.h"

using namespace camview::detail;

namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }

// Space, tab, vertical tab, line feed, carriage return and form feed: unlike OBJ lines, MTL
// lines are also split at tabs.
bool isFieldDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\n' || c == '\r' || c == '\f';
}

using Lines = FieldCursor<isLineBreak>;
using Fields = FieldCursor<isFieldDelimiter>;

enum class LibraryRead { READ, NOT_OPENED, NOT_REGULAR };

// Reads a regular file whole. Anything else is left unread: a folder holds no text, a FIFO may
// never be written and a device such as /dev/zero may never end. The file is opened without
// waiting, so that a FIFO without a writer is seen for what it is. A name with a NUL byte cannot
// be handed to the system whole, so it names no file. A file that cannot be opened or read
// gives the system's reason.
LibraryRead readLibraryFile(const std::string& path, std::string& text, std::error_code& reason) {
    if (path.find('\0') != std::string::npos) {
        reason = std::make_error_code(std::errc::no_such_file_or_directory);
        return LibraryRead::NOT_OPENED;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::error_code(errno, std::generic_category());
        return LibraryRead::NOT_OPENED;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return LibraryRead::NOT_REGULAR;
    }
    char chunk[65536];
    ssize_t got = 0;
    while ((got = read(descriptor, chunk, sizeof(chunk))) != 0) {
        if (got < 0 && errno != EINTR) {
            reason = std::error_code(errno, std::generic_category());
            break;
        }
        if (got > 0) {
            text.append(chunk, static_cast<size_t>(got));
        }
    }
    close(descriptor);
    return got == 0 ? LibraryRead::READ : LibraryRead::NOT_OPENED;
}

void parseColour(Fields& fields, float* colour) {
    for (int i = 0; i < 3; ++i) {
        colour[i] = parseFloat(fields.next());
    }
}

// Where a library of this name is looked for: at the path it names, relative to the OBJ file's
// folder unless it is absolute, then next to the OBJ file under its own file name.
std::vector<std::string> libraryPaths(const std::string& directory, const std::string& name) {
    const size_t separator = name.find_last_of("/\\");
    if (separator == std::string::npos) {
        return {directory + name};
    }
    return {name[0] == '/' ? name : directory + name, directory + name.substr(separator + 1)};
}

// A name with a NUL byte cannot be handed to the system whole, so it names no file.
bool exists(const std::string& path) {
    return path.find('\0') == std::string::npos && access(path.c_str(), F_OK) == 0;
}

// The first of the places a library of this name is looked for that holds a file, or the last
// place, next to the OBJ file, when none does.
std::string findLibrary(const std::string& directory, const std::string& name) {
    const std::vector<std::string> paths = libraryPaths(directory, name);
    const auto found = std::find_if(paths.begin(), paths.end(), exists);
    return found == paths.end() ? paths.back() : *found;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line whose last byte is a backslash continues on the next line: the backslash and the line
// break after it (CRLF as one) read as a space, and so does a backslash that ends the text.
// Text without a backslash is returned as it is.
std::string_view joinContinuedLines(std::string_view text, std::string& joined) {
    if (text.find('\\') == std::string_view::npos) {
        return text;
    }
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ends = text[i] == '\\' && (i + 1 == text.size() || isLineBreak(text[i + 1]));
        if (!ends) {
            joined.push_back(text[i]);
            continue;
        }
        joined.push_back(' ');
        if (i + 1 < text.size()) {
            const bool crlf = text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n';
            i += crlf ? 2 : 1;
        }
    }
    return joined;
}

}  // namespace

// An argument with blanks in it names one library when a file of that whole name is found, and
// one library per field otherwise, as "mtllib a.mtl b.mtl" does.
bool ObjModel::readMtl(const std::string& argument) {
    if (std::none_of(argument.begin(), argument.end(), isBlank) ||
        exists(findLibrary(directory, argument))) {
        return readMtlLibrary(argument);
    }
    bool allRead = true;
    FieldCursor<isBlank> names(argument);
    for (std::string_view name = names.next(); !name.empty(); name = names.next()) {
        allRead = readMtlLibrary(std::string(name)) && allRead;
    }
    return allRead;
}

bool ObjModel::readMtlLibrary(const std::string& name) {
    const size_t separator = name.find_last_of("/\\");
    mtlFileName = separator == std::string::npos ? name : name.substr(separator + 1);
    const std::string path = findLibrary(directory, name);
    // A library named again adds no material that the first reading did not: the model's first
    // material of a name is the one its groups use.
    if (!mtlPathsRead.insert(path).second) {
        return true;
    }
    std::string text;
    std::error_code reason;
    switch (readLibraryFile(path, text, reason)) {
        case LibraryRead::NOT_OPENED:
            errorMessage = "Failed to open a MTL file to read: " + path;
            errorCode = reason;
            return false;
        case LibraryRead::NOT_REGULAR:
            warnings.push_back("The MTL library " + path +
                               " is not a regular file; its materials are not read.");
            errorMessage = "Failed to open a MTL file to read: " + path;
            errorCode.clear();
            return false;
        case LibraryRead::READ:
            break;
    }
    readMtlText(text);
    return true;
}

// Property lines change the current material; before the first "newmtl" that is the one the
// OBJ reader left current, if any. A UTF-8 byte-order mark before the first line is skipped.
void ObjModel::readMtlText(std::string_view text) {
    std::string joined;
    Lines lines(joinContinuedLines(withoutUtf8Mark(text), joined));
    for (std::string_view line = lines.next(); !line.empty(); line = lines.next()) {
        if (line[0] == '#') {
            continue;
        }
        Fields fields(line);
        const std::string_view keyword = fields.next();
        if (keyword == "newmtl") {
            ObjMaterial material;
            material.name = std::string(fields.next());
            materials.push_back(std::move(material));
            currentMaterial = static_cast<int>(materials.size()) - 1;
            continue;
        }
        if (currentMaterial < 0 || currentMaterial >= static_cast<int>(materials.size())) {
            continue;
        }
        ObjMaterial& material = materials[static_cast<size_t>(currentMaterial)];
        if (keyword == "Ka") {
            parseColour(fields, material.ambient);
        } else if (keyword == "Kd") {
            parseColour(fields, material.diffuse);
        } else if (keyword == "Ks") {
            parseColour(fields, material.specular);
        } else if (keyword == "Ns") {
            material.shininess = parseFloat(fields.next());
        } else if (keyword == "d") {
            const float alpha = parseFloat(fields.next());
            material.ambient[3] = alpha;
            material.diffuse[3] = alpha;
            material.specular[3] = alpha;
        } else if (keyword == "map_Kd") {
            material.textureName = std::string(fields.next());
        }
    }
}
