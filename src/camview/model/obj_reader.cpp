// Reads Wavefront OBJ text into an ObjModel: the entry points, which read into an empty model and
// leave the target as it was when the read fails, and the model's steps that reading uses.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "camview/model/obj_block_reader.h"
#include "camview/model/obj_model.h"
#include "camview/model/parallel.h"

namespace camview::detail {

// The model's friend that fills it from a file or a text.
class ObjReader {
  public:
    static bool readFileInto(ObjModel& target, const char* name);
    static bool readTextInto(ObjModel& target, std::string_view text, const char* name);

  private:
    static std::size_t readThreads(const ObjModel& target);
    static ObjModel emptyModelFor(const ObjModel& target, const std::string& path);
    static bool finishInto(ObjModel& target, ObjModel& loaded, bool ok,
                           const ObjBlockReader& reader);
};

// The threads of a read: the model's setting, or every core the process may run on.
std::size_t ObjReader::readThreads(const ObjModel& target) {
    if (target.threadCount > 0) {
        return static_cast<std::size_t>(target.threadCount);
    }
    return availableCores();
}

// The model a read fills: empty but for the file's names and the target's last error, so that
// a failed read can leave the target as it was.
ObjModel ObjReader::emptyModelFor(const ObjModel& target, const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    ObjModel loaded;
    loaded.directory = path.substr(0, nameStart);
    loaded.fileName = path.substr(nameStart);
    loaded.errorMessage = target.errorMessage;
    loaded.errorCode = target.errorCode;
    loaded.errorLine = target.errorLine;
    loaded.threadCount = target.threadCount;
    loaded.readBlockSize = target.readBlockSize;
    loaded.readLineLimit = target.readLineLimit;
    loaded.readValuesAsWritten = target.readValuesAsWritten;
    loaded.texCoordsAsWritten = target.readValuesAsWritten;
    loaded.progressCallback = target.progressCallback;
    return loaded;
}

bool ObjReader::readFileInto(ObjModel& target, const char* name) {
    if (name == nullptr) {
        target.errorMessage = "File name is not defined.";
        target.errorCode.clear();
        target.errorLine = 0;
        return false;
    }
    const std::string path(name);
    ObjModel loaded = emptyModelFor(target, path);
    std::FILE* file = std::fopen(path.c_str(), "r");
    // Closed however the read ends, out of memory included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    if (file == nullptr) {
        target.errorCode = std::error_code(errno, std::generic_category());
        target.errorLine = 0;
        target.directory = loaded.directory;
        target.fileName = loaded.fileName;
        target.mtlFileName.clear();
        target.errorMessage = "Failed to open a OBJ file to read: " + path;
        return false;
    }
    ObjBlockReader reader(loaded, path, readThreads(target), target.readBlockSize);
    const bool ok = reader.readFile(file);
    return finishInto(target, loaded, ok, reader);
}

bool ObjReader::readTextInto(ObjModel& target, std::string_view text, const char* name) {
    if (name == nullptr) {
        target.errorMessage = "File name is not defined.";
        target.errorCode.clear();
        target.errorLine = 0;
        return false;
    }
    const std::string path(name);
    ObjModel loaded = emptyModelFor(target, path);
    ObjBlockReader reader(loaded, path, readThreads(target), target.readBlockSize);
    const bool ok = reader.readText(text);
    return finishInto(target, loaded, ok, reader);
}

// On success the target becomes the loaded model; on failure it only takes the message.
bool ObjReader::finishInto(ObjModel& target, ObjModel& loaded, bool ok,
                           const ObjBlockReader& reader) {
    if (!ok) {
        target.errorMessage = reader.failure();
        target.errorCode = reader.failureReason();
        target.errorLine = reader.failureLine();
        return false;
    }
    target = std::move(loaded);
    return true;
}

}  // namespace camview::detail

// A read that runs out of memory leaves the model as it was, as any failed read does: the model
// being filled is dropped as the exception leaves the reader.
bool ObjModel::read(const char* path) {
    try {
        return camview::detail::ObjReader::readFileInto(*this, path);
    } catch (const std::bad_alloc&) {
        errorMessage = "out of memory reading " + std::string(path);
        errorCode.clear();
        errorLine = 0;
        return false;
    }
}

bool ObjModel::readText(std::string_view text, const char* path) {
    try {
        return camview::detail::ObjReader::readTextInto(*this, text, path);
    } catch (const std::bad_alloc&) {
        errorMessage = "out of memory reading " + std::string(path);
        errorCode.clear();
        errorLine = 0;
        return false;
    }
}

void ObjModel::addGroup(std::string_view name) {
    ObjGroup group;
    group.name = std::string(name);
    group.indexOffset = static_cast<int>(indices.size());
    groups.push_back(std::move(group));
    currentGroup = static_cast<int>(groups.size()) - 1;
    if (groups.size() > 1) {
        ObjGroup& previous = groups[groups.size() - 2];
        previous.indexCount = static_cast<int>(indices.size()) - previous.indexOffset;
    }
}

Vector3 ObjModel::computeFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = (b - a).cross(c - a);
    return n.normalize();
}
