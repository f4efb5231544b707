// Reading a PLY file: its header's elements and properties, then each element's rows, ASCII or
// binary little-endian, keeping the vertex and face properties PlyMesh holds.
#include "camview/model/ply_mesh.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <fast_float/fast_float.h>

namespace camview::detail {

namespace {

enum class PlyType { INT8, UINT8, INT16, UINT16, INT32, UINT32, FLOAT32, FLOAT64, NONE };

PlyType typeNamed(std::string_view name) {
    struct Name {
        const char* text;
        PlyType type;
    };
    static constexpr Name NAMES[] = {
        {"char", PlyType::INT8},       {"int8", PlyType::INT8},       {"uchar", PlyType::UINT8},
        {"uint8", PlyType::UINT8},     {"short", PlyType::INT16},     {"int16", PlyType::INT16},
        {"ushort", PlyType::UINT16},   {"uint16", PlyType::UINT16},   {"int", PlyType::INT32},
        {"int32", PlyType::INT32},     {"uint", PlyType::UINT32},     {"uint32", PlyType::UINT32},
        {"float", PlyType::FLOAT32},   {"float32", PlyType::FLOAT32}, {"double", PlyType::FLOAT64},
        {"float64", PlyType::FLOAT64},
    };
    for (const Name& known : NAMES) {
        if (name == known.text) {
            return known.type;
        }
    }
    return PlyType::NONE;
}

std::size_t sizeOf(PlyType type) {
    switch (type) {
        case PlyType::INT8:
        case PlyType::UINT8:
            return 1;
        case PlyType::INT16:
        case PlyType::UINT16:
            return 2;
        case PlyType::FLOAT64:
            return 8;
        default:
            return 4;
    }
}

bool isInteger(PlyType type) { return type != PlyType::FLOAT32 && type != PlyType::FLOAT64; }

// Where a vertex property goes in the mesh.
enum class Slot { NONE, X, Y, Z, NX, NY, NZ, U, V, RED, GREEN, BLUE, ALPHA };

Slot vertexSlot(std::string_view name) {
    struct Name {
        const char* text;
        Slot slot;
    };
    static constexpr Name NAMES[] = {
        {"x", Slot::X},
        {"y", Slot::Y},
        {"z", Slot::Z},
        {"nx", Slot::NX},
        {"ny", Slot::NY},
        {"nz", Slot::NZ},
        {"u", Slot::U},
        {"v", Slot::V},
        {"s", Slot::U},
        {"t", Slot::V},
        {"texture_u", Slot::U},
        {"texture_v", Slot::V},
        {"texture_s", Slot::U},
        {"texture_t", Slot::V},
        {"red", Slot::RED},
        {"green", Slot::GREEN},
        {"blue", Slot::BLUE},
        {"alpha", Slot::ALPHA},
        {"diffuse_red", Slot::RED},
        {"diffuse_green", Slot::GREEN},
        {"diffuse_blue", Slot::BLUE},
    };
    for (const Name& known : NAMES) {
        if (name == known.text) {
            return known.slot;
        }
    }
    return Slot::NONE;
}

struct Property {
    std::string name;
    PlyType type = PlyType::NONE;
    PlyType countType = PlyType::NONE;  // a list's count; NONE for a single value
    Slot slot = Slot::NONE;
};

struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

// The next line of the header, without its line break; false at the end of the bytes.
bool nextHeaderLine(std::string_view& bytes, std::string_view& line) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
        return false;
    }
    line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    bytes.remove_prefix(end + 1);
    return true;
}

// The words of a header line.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

}  // namespace

// Reads the header, then the rows of each element in the header's order.
class PlyParser {
  public:
    PlyParser(PlyMesh& target, std::string filePath) : mesh(target), path(std::move(filePath)) {}

    bool parse(std::string_view bytes) {
        return readHeader(bytes) && checkElements() && readBody(bytes) && checkFaces();
    }

    const std::string& failure() const { return failureMessage; }
    // The line at which the parse failed, counted from 1: in the header, or in an ASCII body; 0
    // for a failure at no line.
    std::uint64_t failureLine() const { return failedLine; }

  private:
    bool fail(const std::string& message, std::uint64_t line = 0) {
        failureMessage = path + ": " + message;
        failedLine = line;
        return false;
    }

    bool failInHeader(const std::string& message) { return fail(message, headerLines); }

    // The line of an ASCII body's byte at `at`, the last line for the end of the bytes; 0 in a
    // binary body.
    std::uint64_t bodyLineAt(const char* at) const {
        if (format != Format::ASCII) {
            return 0;
        }
        std::uint64_t line =
            headerLines + 1 + static_cast<std::uint64_t>(std::count(bodyStart, at, '\n'));
        if (at == bodyEnd && at > bodyStart && at[-1] == '\n') {
            --line;
        }
        return line;
    }

    bool readHeader(std::string_view& bytes) {
        std::string_view line;
        headerLines = 1;
        if (!nextHeaderLine(bytes, line) || line != "ply") {
            return failInHeader("not a PLY file (it does not start with a \"ply\" line)");
        }
        while (nextHeaderLine(bytes, line)) {
            ++headerLines;
            const std::vector<std::string_view> words = wordsOf(line);
            if (words.empty() || words[0] == "comment" || words[0] == "obj_info") {
                continue;
            }
            if (words[0] == "end_header") {
                return format != Format::NONE || failInHeader("the header names no format");
            }
            if (!readHeaderLine(words)) {
                return false;
            }
        }
        return failInHeader("the header has no end_header line");
    }

    bool readHeaderLine(const std::vector<std::string_view>& words) {
        if (words[0] == "format") {
            if (words.size() >= 2 && words[1] == "ascii") {
                format = Format::ASCII;
            } else if (words.size() >= 2 && words[1] == "binary_little_endian") {
                format = Format::BINARY_LITTLE_ENDIAN;
            } else {
                return failInHeader("the format " +
                                    std::string(words.size() >= 2 ? words[1] : std::string_view()) +
                                    " is not read (only ascii and binary_little_endian are)");
            }
            return true;
        }
        if (words[0] == "element") {
            Element element;
            std::uint64_t count = 0;
            if (words.size() != 3 || !readCount(words[2], count)) {
                return failInHeader("an element line is not \"element NAME COUNT\"");
            }
            element.name = std::string(words[1]);
            element.count = count;
            elements.push_back(std::move(element));
            return true;
        }
        if (words[0] == "property") {
            return readProperty(words);
        }
        return failInHeader("the header line \"" + std::string(words[0]) + " ...\" is not PLY");
    }

    bool readProperty(const std::vector<std::string_view>& words) {
        if (elements.empty()) {
            return failInHeader("a property comes before any element");
        }
        Property property;
        if (words.size() == 5 && words[1] == "list") {
            property.countType = typeNamed(words[2]);
            property.type = typeNamed(words[3]);
            property.name = std::string(words[4]);
            if (property.countType == PlyType::NONE || !isInteger(property.countType) ||
                property.type == PlyType::NONE) {
                return failInHeader("the list property " + property.name +
                                    " has a type PLY does not name");
            }
        } else if (words.size() == 3) {
            property.type = typeNamed(words[1]);
            property.name = std::string(words[2]);
            if (property.type == PlyType::NONE) {
                return failInHeader("the property " + property.name +
                                    " has a type PLY does not name");
            }
        } else {
            return failInHeader("a property line is not \"property TYPE NAME\" or a list");
        }
        if (elements.back().name == "vertex" && property.countType == PlyType::NONE) {
            property.slot = vertexSlot(property.name);
        }
        elements.back().properties.push_back(std::move(property));
        return true;
    }

    static bool readCount(std::string_view text, std::uint64_t& count) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        return error == std::errc() && end == text.data() + text.size();
    }

    // Which vertex properties the file has, and whether its faces can be read.
    bool checkElements() {
        for (const Element& element : elements) {
            if (element.name == "vertex") {
                vertexCount = element.count;
                for (const Property& property : element.properties) {
                    has[static_cast<int>(property.slot)] = true;
                }
            }
            if (element.name == "face" && faceList(element) == nullptr) {
                return fail("the face element has no vertex_indices list");
            }
        }
        if (vertexCount > 0 && !(has[int(Slot::X)] && has[int(Slot::Y)] && has[int(Slot::Z)])) {
            return fail("the vertex element has no x, y and z");
        }
        if (vertexCount > std::numeric_limits<std::uint32_t>::max()) {
            return fail("more vertices than 32-bit indices can number");
        }
        return true;
    }

    static const Property* faceList(const Element& element) {
        for (const Property& property : element.properties) {
            if (property.countType != PlyType::NONE &&
                (property.name == "vertex_indices" || property.name == "vertex_index") &&
                isInteger(property.type)) {
                return &property;
            }
        }
        return nullptr;
    }

    bool readBody(std::string_view bytes) {
        body = bytes;
        bodyStart = bytes.data();
        bodyEnd = bytes.data() + bytes.size();
        for (const Element& element : elements) {
            if (!readElement(element)) {
                return false;
            }
        }
        return true;
    }

    bool readElement(const Element& element) {
        const bool isVertex = element.name == "vertex";
        const bool isFace = element.name == "face";
        if (isVertex) {
            reserveVertices(element);
        }
        const Property* list = isFace ? faceList(element) : nullptr;
        for (std::uint64_t number = 0; number < element.count; ++number) {
            for (const Property& property : element.properties) {
                if (!readProperty(property, isVertex, &property == list)) {
                    return fail("the file ends or breaks off inside the " + element.name +
                                    " element, in row " + std::to_string(number + 1),
                                bodyLineAt(body.data()));
                }
            }
            if (isVertex) {
                finishVertex();
            }
            if (list != nullptr) {
                mesh.faceStarts.push_back(static_cast<std::uint32_t>(mesh.faceCorners.size()));
            }
        }
        return true;
    }

    // Room for the vertices, but no more than the bytes left could hold: a count in a header
    // costs nothing to write.
    void reserveVertices(const Element& element) {
        const std::uint64_t room = std::min<std::uint64_t>(element.count, body.size() / 2 + 1);
        const auto vertices = static_cast<std::size_t>(room);
        mesh.positions.reserve(3 * vertices);
        if (has[int(Slot::NX)]) {
            mesh.normals.reserve(3 * vertices);
        }
        if (has[int(Slot::U)]) {
            mesh.texCoords.reserve(2 * vertices);
        }
        if (has[int(Slot::RED)]) {
            mesh.colours.reserve(4 * vertices);
        }
    }

    bool readProperty(const Property& property, bool isVertex, bool isFaceList) {
        if (property.countType != PlyType::NONE) {
            return readList(property, isFaceList);
        }
        double value = 0;
        if (!readValue(property.type, value)) {
            return false;
        }
        if (isVertex && property.slot != Slot::NONE) {
            // Colours in floats run from 0 to 1.
            const bool colour = property.slot >= Slot::RED;
            vertexRow[static_cast<int>(property.slot)] =
                colour && !isInteger(property.type) ? value * 255.0 : value;
        }
        return true;
    }

    // A list's count and items; a face's are its corners.
    bool readList(const Property& property, bool isFaceList) {
        double count = 0;
        if (!readValue(property.countType, count) || count < 0) {
            return false;
        }
        for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); ++i) {
            double item = 0;
            if (!readValue(property.type, item)) {
                return false;
            }
            if (isFaceList) {
                addCorner(item);
            }
        }
        return true;
    }

    void addCorner(double vertex) {
        const bool named = vertex >= 0 && vertex < static_cast<double>(vertexCount);
        if (!named && !hasBadCorner) {
            hasBadCorner = true;
            badCornerLine = bodyLineAt(body.data());
            badCorner = vertex;
            badCornerFace = mesh.faceStarts.size();
        }
        mesh.faceCorners.push_back(named ? static_cast<std::uint32_t>(vertex) : 0);
    }

    void finishVertex() {
        auto at = [&](Slot slot) { return vertexRow[static_cast<int>(slot)]; };
        auto asFloat = [](double value) { return static_cast<float>(value); };
        mesh.positions.insert(mesh.positions.end(),
                              {asFloat(at(Slot::X)), asFloat(at(Slot::Y)), asFloat(at(Slot::Z))});
        if (has[int(Slot::NX)] || has[int(Slot::NY)] || has[int(Slot::NZ)]) {
            mesh.normals.insert(mesh.normals.end(), {asFloat(at(Slot::NX)), asFloat(at(Slot::NY)),
                                                     asFloat(at(Slot::NZ))});
        }
        if (has[int(Slot::U)] || has[int(Slot::V)]) {
            mesh.texCoords.insert(mesh.texCoords.end(),
                                  {asFloat(at(Slot::U)), asFloat(at(Slot::V))});
        }
        if (has[int(Slot::RED)] || has[int(Slot::GREEN)] || has[int(Slot::BLUE)]) {
            auto byte = [](double value) {
                return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
            };
            mesh.colours.insert(
                mesh.colours.end(),
                {byte(at(Slot::RED)), byte(at(Slot::GREEN)), byte(at(Slot::BLUE)),
                 has[int(Slot::ALPHA)] ? byte(at(Slot::ALPHA)) : std::uint8_t{255}});
        }
        std::fill(std::begin(vertexRow), std::end(vertexRow), 0.0);
    }

    bool readValue(PlyType type, double& value) {
        return format == Format::ASCII ? readAsciiValue(type, value) : readBinaryValue(type, value);
    }

    bool readAsciiValue(PlyType type, double& value) {
        const std::size_t start = body.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) {
            return false;
        }
        body.remove_prefix(start);
        const char* first = body.data();
        const char* last = first + body.size();
        const auto result = isInteger(type) ? fromInteger(first, last, value)
                                            : fast_float::from_chars(first, last, value);
        if (result.ec != std::errc() ||
            (result.ptr != last && std::strchr(" \t\r\n", *result.ptr) == nullptr)) {
            return false;
        }
        body.remove_prefix(static_cast<std::size_t>(result.ptr - first));
        return true;
    }

    static fast_float::from_chars_result fromInteger(const char* first, const char* last,
                                                     double& value) {
        long long integer = 0;
        const auto [end, error] = std::from_chars(first, last, integer);
        value = static_cast<double>(integer);
        return {end, error};
    }

    bool readBinaryValue(PlyType type, double& value) {
        const std::size_t size = sizeOf(type);
        if (body.size() < size) {
            return false;
        }
        value = decodeLittleEndian(type, body.data());
        body.remove_prefix(size);
        return true;
    }

    static double decodeLittleEndian(PlyType type, const char* data) {
        unsigned char bytes[8] = {};
        std::memcpy(bytes, data, sizeOf(type));
        std::uint64_t bits = 0;
        for (std::size_t i = sizeOf(type); i-- > 0;) {
            bits = bits << 8 | bytes[i];
        }
        switch (type) {
            case PlyType::INT8:
                return static_cast<std::int8_t>(bits);
            case PlyType::UINT8:
                return static_cast<double>(bits);
            case PlyType::INT16:
                return static_cast<std::int16_t>(bits);
            case PlyType::UINT16:
                return static_cast<double>(bits);
            case PlyType::INT32:
                return static_cast<std::int32_t>(bits);
            case PlyType::UINT32:
                return static_cast<double>(bits);
            case PlyType::FLOAT32: {
                float number = 0;
                const auto word = static_cast<std::uint32_t>(bits);
                std::memcpy(&number, &word, sizeof number);
                return number;
            }
            default: {
                double number = 0;
                std::memcpy(&number, &bits, sizeof number);
                return number;
            }
        }
    }

    bool checkFaces() {
        if (hasBadCorner) {
            return fail("face " + std::to_string(badCornerFace) + " names vertex " +
                            std::to_string(static_cast<long long>(badCorner)) + " of " +
                            std::to_string(vertexCount),
                        badCornerLine);
        }
        return true;
    }

    enum class Format { NONE, ASCII, BINARY_LITTLE_ENDIAN };

    PlyMesh& mesh;
    std::string path;
    std::string failureMessage;
    Format format = Format::NONE;
    std::vector<Element> elements;
    std::string_view body;  // what is left of the body to read
    const char* bodyStart = nullptr;
    const char* bodyEnd = nullptr;
    std::uint64_t headerLines = 0;  // the header's lines read so far
    std::uint64_t failedLine = 0;
    std::uint64_t vertexCount = 0;
    bool has[static_cast<int>(Slot::ALPHA) + 1] = {};
    double vertexRow[static_cast<int>(Slot::ALPHA) + 1] = {};  // the vertex being read
    bool hasBadCorner = false;  // a corner names no vertex of the file
    double badCorner = 0;       // then the first such corner
    std::size_t badCornerFace = 0;
    std::uint64_t badCornerLine = 0;
};

}  // namespace camview::detail

bool PlyMesh::read(const char* path) {
    if (path == nullptr) {
        errorMessage = "File name is not defined.";
        errorCode.clear();
        errorLine = 0;
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        errorMessage = std::string("cannot read ") + path;
        errorCode = std::error_code(errno, std::generic_category());
        errorLine = 0;
        return false;
    }
    std::string bytes;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) {
        errorMessage = std::string("cannot read ") + path;
        errorCode = std::error_code(error, std::generic_category());
        errorLine = 0;
        return false;
    }
    return readBytes(bytes, path);
}

bool PlyMesh::readBytes(std::string_view bytes, const char* path) {
    PlyMesh loaded;
    camview::detail::PlyParser parser(loaded, path == nullptr ? "" : path);
    if (!parser.parse(bytes)) {
        errorMessage = parser.failure();
        errorCode.clear();
        errorLine = parser.failureLine();
        return false;
    }
    loaded.errorMessage = std::move(errorMessage);
    loaded.errorCode = errorCode;
    loaded.errorLine = errorLine;
    *this = std::move(loaded);
    return true;
}
