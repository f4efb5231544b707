// Fuzzes the OBJ reader on a file's text. The read on one thread gives exactly what a plain
// reference reader gives (the same result, message, mesh, groups and materials), and so does the
// text followed by a long comment; reading on several threads, with blocks so small that the
// text is cut into many, gives the same from the text and from a file; the mesh is consistent, a
// failed read leaves a model that was already filled exactly as it was, and reading into a
// filled model gives the same as reading into a new one.
// Text after a line "#MTL" is the library "input.mtl" that the OBJ text may name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "camview/model/obj_model.h"
#include "model_checks.h"
#include "reference_reader.h"

namespace {

// The library that inputs may name with "mtllib lib.mtl", next to the OBJ path given to the reader.
const char LIBRARY[] =
    "newmtl red\nKd 1 0 0\nNs 10\n"
    "newmtl blue\nKd 0 0 1\nd 0.5\nmap_Kd blue.png\n";

// A model read before each input's second read, with its interleaved cache built.
const char FILLED[] =
    "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0.5 0.5\n"
    "g first\nusemtl red\nf 1/1/1 2/1/1 3/1/1\nusemtl blue\nf 3 2 1\n";

const std::string& objPath() {
    static const std::string path = [] {
        const std::string& folder = fuzz::temporaryFolder();
        fuzz::writeFile(folder + "lib.mtl", LIBRARY, sizeof(LIBRARY) - 1);
        return folder + "input.obj";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string& path = objPath();
    const size_t marker = input.find("\n#MTL\n");
    const std::string_view text = input.substr(0, marker);
    const std::string_view library =
        marker == std::string_view::npos ? std::string_view() : input.substr(marker + 6);
    fuzz::writeFile(fuzz::temporaryFolder() + "input.mtl", library.data(), library.size());

    ObjModel fresh;
    fresh.setThreadCount(1);
    const bool read = fresh.readText(text, path.c_str());
    const fuzz::ReferenceModel expected = fuzz::readReference(std::string(text), path);
    fuzz::require(read == expected.ok);
    fuzz::require(fresh.getErrorMessage() == expected.errorMessage);
    fuzz::require(!read || fuzz::sameAsReference(fresh, expected));

    // With a long comment after them, the text's lines stand far from its end, where the reader
    // takes the plainest of them in one pass; they read the same. A final carriage return would
    // join the comment's line feed, so such a text is left as it is. A last line that continues
    // on the next takes an empty line before the comment, as it takes the end of the text.
    if (text.empty() || text.back() != '\r') {
        const bool continues = !text.empty() && text.back() == '\\';
        const bool continuesAfterFeed =
            text.size() >= 2 && text.back() == '\n' &&
            (text[text.size() - 2] == '\\' ||
             (text.size() >= 3 && text[text.size() - 2] == '\r' && text[text.size() - 3] == '\\'));
        const char* const lineBreaks = continues                             ? "\n\n"
                                       : continuesAfterFeed                  ? "\n"
                                       : text.empty() || text.back() == '\n' ? ""
                                                                             : "\n";
        const std::string padded =
            std::string(text) + lineBreaks + "#" + std::string(80, ' ') + "\n";
        ObjModel fromPadded;
        fromPadded.setThreadCount(1);
        fuzz::require(fromPadded.readText(padded, path.c_str()) == read);
        fuzz::require(fromPadded.getErrorMessage() == fresh.getErrorMessage());
        fuzz::require(fuzz::ModelSnapshot(fromPadded) == fuzz::ModelSnapshot(fresh));
    }

    // The same text read on several threads, and from the file, gives the same model and message.
    ObjModel parallel;
    parallel.setThreadCount(3);
    // Blocks of a few lines, and no more than a few dozen rounds of them for a large input.
    parallel.setReadBlockSize(1 + size / 64 + size % 29);
    fuzz::require(parallel.readText(text, path.c_str()) == read);
    fuzz::require(parallel.getErrorMessage() == fresh.getErrorMessage());
    fuzz::require(fuzz::ModelSnapshot(parallel) == fuzz::ModelSnapshot(fresh));
    fuzz::writeFile(path, text.data(), text.size());
    for (const int threads : {1, 4}) {
        ObjModel fromFile;
        fromFile.setThreadCount(threads);
        fromFile.setReadBlockSize(1 + size / 64 + size % 13);
        fuzz::require(fromFile.read(path.c_str()) == read);
        fuzz::require(fromFile.getErrorMessage() == fresh.getErrorMessage());
        fuzz::require(fuzz::ModelSnapshot(fromFile) == fuzz::ModelSnapshot(fresh));
    }
    if (read) {
        fuzz::checkMesh(fresh);
    } else {
        const std::string prefix = "Bad face index in " + path + " line ";
        const std::string nul = "NUL byte in " + path + " line ";
        fuzz::require(fresh.getErrorMessage().compare(0, prefix.size(), prefix) == 0 ||
                      fresh.getErrorMessage().compare(0, nul.size(), nul) == 0 ||
                      fresh.getErrorMessage() == "File is UTF-16 text, not an OBJ file: " + path);
        fuzz::require(fuzz::ModelSnapshot(fresh) == fuzz::ModelSnapshot(ObjModel()));
    }

    ObjModel filled;
    fuzz::require(filled.readText(FILLED, path.c_str()));
    const float* cache = filled.getInterleavedVertices();
    const fuzz::ModelSnapshot before(filled);
    fuzz::require(filled.readText(text, path.c_str()) == read);
    fuzz::require(filled.getErrorMessage() == fresh.getErrorMessage());
    if (read) {
        fuzz::require(fuzz::ModelSnapshot(filled) == fuzz::ModelSnapshot(fresh));
        fuzz::checkInterleaved(filled);
    } else {
        fuzz::require(fuzz::ModelSnapshot(filled) == before);
        fuzz::require(filled.getInterleavedVertices() == cache);
        fuzz::checkInterleaved(filled);
    }
    return 0;
}
