// Digests of what a model step produced: the model's arrays, or the files a save wrote. The
// benchmark compares them between implementations of one step on the full-size grids. Uses only
// the model interface that every version of ObjModel offers, so that the baseline's model_op
// builds against it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"

// FNV-1a over bytes, 64 bits.
class Digest {
  public:
    void add(const void* data, size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) {
            value = (value ^ p[i]) * 0x100000001b3ULL;
        }
    }
    template <typename T>
    void addArray(const T* data, size_t count) {
        add(&count, sizeof count);
        if (count > 0) {
            add(data, count * sizeof(T));
        }
    }
    uint64_t result() const { return value; }

  private:
    uint64_t value = 0xcbf29ce484222325ULL;
};

// The vertex arrays, the index array and the group ranges.
inline uint64_t modelDigest(const ObjModel& model) {
    Digest digest;
    digest.addArray(model.getVertices(), 3 * static_cast<size_t>(model.getVertexCount()));
    digest.addArray(model.getNormals(), 3 * static_cast<size_t>(model.getNormalCount()));
    digest.addArray(model.getTexCoords(), 2 * static_cast<size_t>(model.getTexCoordCount()));
    for (int group = 0; group < model.getGroupCount(); ++group) {
        digest.addArray(model.getIndices(group), static_cast<size_t>(model.getIndexCount(group)));
    }
    return digest.result();
}

// The bytes of the files after their first line, in the order given; a missing file counts as
// empty. The first line of a saved file tells the time of the save. The files are read in pieces,
// so that the digest adds nothing to the peak memory of the save it checks.
inline uint64_t filesDigest(const std::vector<std::string>& paths) {
    Digest digest;
    std::vector<char> piece(std::size_t{1} << 20);
    for (const std::string& path : paths) {
        std::ifstream file(path, std::ios::binary);
        std::string firstLine;
        std::getline(file, firstLine);
        // A file of one line ends the getline at its end: nothing follows it.
        const bool more = file.good();
        const std::streamoff start = more ? static_cast<std::streamoff>(file.tellg()) : 0;
        file.seekg(0, std::ios::end);
        const std::streamoff end = more ? static_cast<std::streamoff>(file.tellg()) : 0;
        file.seekg(start);
        size_t count = static_cast<size_t>(end - start);
        digest.add(&count, sizeof count);
        while (count > 0 && file.read(piece.data(), static_cast<std::streamsize>(
                                                        std::min(piece.size(), count)))) {
            digest.add(piece.data(), static_cast<size_t>(file.gcount()));
            count -= static_cast<size_t>(file.gcount());
        }
    }
    return digest.result();
}
