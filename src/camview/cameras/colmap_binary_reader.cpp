// COLMAP's binary model: cameras.bin, images.bin and points3D.bin, little-endian, each a count
// followed by its records. Every count is checked against the bytes left before anything is
// reserved for it, so that a corrupt count fails instead of allocating.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/colmap_model.h"
#include "camview/cameras/text_fields.h"
#include "camview/model/large_arrays.h"

namespace camview::detail {

namespace {

// Reads little-endian values in order from a file's bytes, keeping the first failure's message,
// which names the file, the record and the field.
class BinaryCursor {
  public:
    BinaryCursor(std::string_view content, const std::string& fileName, const char* recordKind)
        : data(content), file(fileName), kind(recordKind) {}

    // The record that the following fields belong to, for the messages.
    void startRecord(std::uint64_t index) { record = index; }

    template <typename Value>
    bool read(const char* field, Value& value) {
        if (data.size() - offset < sizeof value) {
            return truncated(field);
        }
        std::uint8_t bytes[sizeof value];
        std::memcpy(bytes, data.data() + offset, sizeof value);
        offset += sizeof value;
        // Assembled from the bytes, so that the read is the same on a big-endian machine.
        std::uint64_t bits = 0;
        for (std::size_t k = sizeof value; k > 0; --k) {
            bits = (bits << 8) | bytes[k - 1];
        }
        if constexpr (sizeof value == 8) {
            std::memcpy(&value, &bits, sizeof value);
        } else {
            value = static_cast<Value>(bits);
        }
        return true;
    }
    bool readFinite(const char* field, double& value) {
        if (!read(field, value)) {
            return false;
        }
        return std::isfinite(value) || fail(field, "not a finite number");
    }
    // A name that ends in a NUL byte.
    bool readName(const char* field, std::string_view& name) {
        const std::size_t end = data.find('\0', offset);
        if (end == std::string::npos) {
            return truncated(field);
        }
        name = data.substr(offset, end - offset);
        offset = end + 1;
        return true;
    }
    // Whether count records of at least recordSize bytes each fit in what is left.
    bool fits(const char* field, std::uint64_t count, std::uint64_t recordSize) {
        if (count <= (data.size() - offset) / recordSize) {
            return true;
        }
        return fail(field, std::to_string(count) + " is more than the file holds");
    }
    std::size_t bytesLeft() const { return data.size() - offset; }
    bool atEnd() {
        if (offset == data.size()) {
            return true;
        }
        message = "Bad " + file + ": " + std::to_string(data.size() - offset) +
                  " bytes after the last " + kind;
        return false;
    }
    bool fail(const char* field, const std::string& why) {
        message = "Bad " + std::string(field) + " in " + file + " " + kind + " " +
                  std::to_string(record + 1) + ": " + why;
        return false;
    }

    std::string message;

  private:
    bool truncated(const char* field) {
        message = "Truncated " + file + " at byte " + std::to_string(offset) + ": " + kind + " " +
                  std::to_string(record + 1) + "'s " + field;
        return false;
    }

    std::string_view data;
    const std::string& file;
    const char* kind;
    std::size_t offset = 0;
    std::uint64_t record = 0;
};

// A file's bytes, in a block left uninitialised and advised to huge pages before the read fills
// it: the page faults of a fresh block of a hundred megabytes otherwise take longer than the
// parse.
struct FileBytes {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::string text;  // what a pipe gave, whose size is unknown

    std::string_view view() const {
        return bytes ? std::string_view(bytes.get(), size) : std::string_view(text);
    }
};

// An ordinary file is read into an uninitialised block; anything else (a pipe, a folder, a file
// that cannot be opened) goes through readWholeFile, which also words the failure.
bool readFileBytes(const std::string& path, FileBytes& content, std::string& error) {
    // Looked at before it is opened: a pipe opened and closed again would lose what its writer
    // sent, and opening it a second time would wait for a writer that is gone.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return readWholeFile(path, content.text, error);
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return readWholeFile(path, content.text, error);
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        error = "cannot read " + path + ": it was replaced while being opened";
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    content.bytes.reset(new char[size]);
    adviseHugePages(content.bytes.get(), size);
    std::size_t done = 0;
    int failure = 0;
    while (done < size) {
        const ssize_t count = read(descriptor, content.bytes.get() + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failure = count < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    close(descriptor);
    if (done < size) {
        error = "cannot read " + path + ": " +
                (failure != 0 ? std::strerror(failure) : "it was cut short while being read");
        return false;
    }
    content.size = size;
    return true;
}

// The smallest record of each file: its fixed fields, a one-byte name, no points, no track.
constexpr std::uint64_t CAMERA_RECORD = 4 + 4 + 8 + 8;
constexpr std::uint64_t IMAGE_RECORD = 4 + 7 * 8 + 4 + 1 + 8;
constexpr std::uint64_t KEYPOINT_RECORD = 8 + 8 + 8;
constexpr std::uint64_t POINT_RECORD = 8 + 3 * 8 + 3 + 8 + 8;
constexpr std::uint64_t TRACK_RECORD = 4 + 4;

bool readCameraRecord(BinaryCursor& cursor, CameraSet& set, ColmapIndex& index) {
    std::uint32_t id = 0;
    std::int32_t modelId = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (!cursor.read("camera id", id) || !cursor.read("model", modelId) ||
        !cursor.read("width", width) || !cursor.read("height", height)) {
        return false;
    }
    CameraModel model = CameraModel::PINHOLE;
    if (!cameraModelFromId(modelId, model)) {
        return cursor.fail("model", std::to_string(modelId) + " is not a COLMAP model id");
    }
    if (width == 0 || width > MAX_IMAGE_SIDE) {
        return cursor.fail("width", std::to_string(width));
    }
    if (height == 0 || height > MAX_IMAGE_SIDE) {
        return cursor.fail("height", std::to_string(height));
    }
    std::array<double, MAX_COLMAP_PARAMETERS> parameters{};
    const std::size_t count = cameraModelParameterCount(model);
    for (std::size_t k = 0; k < count; ++k) {
        if (!cursor.readFinite("camera parameter", parameters[k])) {
            return false;
        }
    }
    Intrinsics intrinsics;
    intrinsics.id = id;
    intrinsicsFromColmap(model, static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height), parameters.data(), count, intrinsics);
    if (!index.addCamera(id, set.cameras.size())) {
        return cursor.fail("camera id", std::to_string(id) + " appears twice");
    }
    set.cameras.push_back(std::move(intrinsics));
    return true;
}

bool readImageRecord(BinaryCursor& cursor, CameraSet& set, ColmapIndex& index) {
    View view;
    std::array<double, 4> quaternion{};
    std::uint32_t cameraId = 0;
    if (!cursor.read("image id", view.id)) {
        return false;
    }
    for (double& component : quaternion) {
        if (!cursor.readFinite("quaternion", component)) {
            return false;
        }
    }
    for (double& component : view.translation) {
        if (!cursor.readFinite("translation", component)) {
            return false;
        }
    }
    std::string_view name;
    std::uint64_t keypointCount = 0;
    if (!cursor.read("camera id", cameraId) || !cursor.readName("name", name) ||
        !cursor.read("2-D point count", keypointCount) ||
        !cursor.fits("2-D point count", keypointCount, KEYPOINT_RECORD)) {
        return false;
    }
    if (name.empty()) {
        return cursor.fail("name", "empty");
    }
    if (!rotationFromQuaternion(quaternion, view.rotation)) {
        return cursor.fail("quaternion", "all four components are 0");
    }
    if (!index.findCamera(cameraId, view.camera)) {
        return cursor.fail("camera id", std::to_string(cameraId) + " is not in cameras.bin");
    }
    if (!index.addImage(view.id)) {
        return cursor.fail("image id", std::to_string(view.id) + " appears twice");
    }
    view.name.assign(name);
    view.keypointOffset = set.keypoints.size();
    view.keypointCount = keypointCount;
    for (std::uint64_t k = 0; k < keypointCount; ++k) {
        Keypoint keypoint;
        if (!cursor.readFinite("2-D point x", keypoint.x) ||
            !cursor.readFinite("2-D point y", keypoint.y) ||
            !cursor.read("3-D point id", keypoint.point)) {
            return false;
        }
        set.keypoints.push_back(keypoint);
    }
    set.views.push_back(std::move(view));
    return true;
}

bool readPointRecord(BinaryCursor& cursor, CameraSet& set) {
    Point point;
    if (!cursor.read("point id", point.id)) {
        return false;
    }
    for (double& coordinate : point.position) {
        if (!cursor.readFinite("position", coordinate)) {
            return false;
        }
    }
    for (std::uint8_t& channel : point.colour) {
        if (!cursor.read("colour", channel)) {
            return false;
        }
    }
    std::uint64_t trackLength = 0;
    if (!cursor.readFinite("error", point.error) || !cursor.read("track length", trackLength) ||
        !cursor.fits("track length", trackLength, TRACK_RECORD)) {
        return false;
    }
    point.trackOffset = set.tracks.size();
    point.trackLength = trackLength;
    for (std::uint64_t k = 0; k < trackLength; ++k) {
        TrackElement element;
        if (!cursor.read("track image id", element.image) ||
            !cursor.read("track 2-D point index", element.keypoint)) {
            return false;
        }
        set.tracks.push_back(element);
    }
    set.points.push_back(point);
    return true;
}

// Reads the count, checks that as many of the smallest record fit, then reads each record with
// readRecord(cursor, count).
template <typename ReadRecord>
bool readFile(const std::string& path, const char* kind, std::uint64_t smallestRecord,
              std::string& error, ReadRecord readRecord) {
    FileBytes content;
    if (!readFileBytes(path, content, error)) {
        return false;
    }
    BinaryCursor cursor(content.view(), path, kind);
    std::uint64_t count = 0;
    if (!cursor.read("count", count) || !cursor.fits("count", count, smallestRecord)) {
        error = std::move(cursor.message);
        return false;
    }
    for (std::uint64_t k = 0; k < count; ++k) {
        cursor.startRecord(k);
        if (!readRecord(cursor, count)) {
            error = std::move(cursor.message);
            return false;
        }
    }
    if (!cursor.atEnd()) {
        error = std::move(cursor.message);
        return false;
    }
    return true;
}

}  // namespace

bool readColmapBinary(const std::string& folder, CameraSet& set, std::string& error) {
    const std::filesystem::path base(folder);
    ColmapIndex index;
    const auto cameras = [&set, &index](BinaryCursor& cursor, std::uint64_t count) {
        if (set.cameras.empty()) {
            set.cameras.reserve(count);
        }
        return readCameraRecord(cursor, set, index);
    };
    // The 2-D points and the tracks are most of their files' bytes: room for as many as the
    // rest of the file could hold spares the copies of a growing list, and the pages of the room
    // left over are never touched. The large lists are advised to huge pages, as the files'
    // bytes are.
    const auto images = [&set, &index](BinaryCursor& cursor, std::uint64_t count) {
        if (set.views.empty()) {
            set.views.reserve(count);
            set.keypoints.reserve(cursor.bytesLeft() / KEYPOINT_RECORD);
            adviseHugePages(set.keypoints.data(), set.keypoints.capacity() * sizeof(Keypoint));
        }
        return readImageRecord(cursor, set, index);
    };
    const auto points = [&set](BinaryCursor& cursor, std::uint64_t count) {
        if (set.points.empty()) {
            set.points.reserve(count);
            adviseHugePages(set.points.data(), set.points.capacity() * sizeof(Point));
            set.tracks.reserve(cursor.bytesLeft() / TRACK_RECORD);
            adviseHugePages(set.tracks.data(), set.tracks.capacity() * sizeof(TrackElement));
        }
        return readPointRecord(cursor, set);
    };
    if (!readFile((base / "cameras.bin").string(), "camera", CAMERA_RECORD, error, cameras) ||
        !readFile((base / "images.bin").string(), "image", IMAGE_RECORD, error, images)) {
        return false;
    }
    // A model may come without its points: the cameras and poses stand without them.
    const std::string pointsPath = (base / "points3D.bin").string();
    std::error_code missing;
    if (!std::filesystem::exists(pointsPath, missing)) {
        return true;
    }
    return readFile(pointsPath, "point", POINT_RECORD, error, points) &&
           checkUniquePointIds(set, pointsPath, error);
}

}  // namespace camview::detail
