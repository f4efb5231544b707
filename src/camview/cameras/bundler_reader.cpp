// Bundler's bundle.out (v0.3): per camera f k1 k2, the rows of R and t, world to camera with
// the camera looking down -z and y up; then the points with their colours and views. The image
// names come from list.txt beside the file or in its parent folder.
#include <filesystem>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/image_size.h"
#include "camview/cameras/pose_conversion.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

namespace fs = std::filesystem;

// Bundler writes its rotations with ten digits.
constexpr double ROTATION_TOLERANCE = 1e-4;

// The file's lines that hold data, with their numbers for the messages.
class BundleLines {
  public:
    BundleLines(std::string_view text, const std::string& fileName) : lines(text), file(fileName) {}

    // The next line that is not blank; false with a message at the end of the file.
    bool next(const char* what, std::string_view& line, std::string& error) {
        while (lines.next(line)) {
            if (!trimmed(line).empty()) {
                return true;
            }
        }
        error = "Truncated " + file + " after line " + std::to_string(lines.number()) +
                ": no line for " + what;
        return false;
    }
    // count finite numbers filling values from one line.
    bool numbers(const char* what, double* values, int count, std::string& error) {
        std::string_view line;
        if (!next(what, line, error)) {
            return false;
        }
        FieldReader fields(line, file, lines.number());
        for (int k = 0; k < count; ++k) {
            if (!fields.readFinite(what, values[k])) {
                error = std::move(fields.message);
                return false;
            }
        }
        return true;
    }
    std::size_t number() const { return lines.number(); }

    TextLines lines;
    const std::string& file;
};

// The image names of list.txt (the first field of each line), and its folder.
struct ImageList {
    std::vector<std::string> names;
    fs::path folder;
};

ImageList readImageList(const fs::path& bundleFolder) {
    ImageList list;
    for (const fs::path& folder : {bundleFolder, (bundleFolder / "..").lexically_normal()}) {
        std::string text;
        std::string error;
        if (!readWholeFile((folder / "list.txt").string(), text, error)) {
            continue;
        }
        list.folder = folder;
        TextLines lines(text);
        std::string_view line;
        while (lines.next(line)) {
            const std::string_view name = trimmed(line);
            if (!name.empty()) {
                list.names.emplace_back(name);
            }
        }
        break;
    }
    return list;
}

bool readCamera(BundleLines& lines, std::size_t index, const ImageList& list, CameraSet& set,
                std::string& error) {
    double lens[3];
    double rows[9];
    double t[3];
    if (!lines.numbers("f k1 k2", lens, 3, error) || !lines.numbers("R", rows, 3, error) ||
        !lines.numbers("R", rows + 3, 3, error) || !lines.numbers("R", rows + 6, 3, error) ||
        !lines.numbers("t", t, 3, error)) {
        return false;
    }
    const std::string number = std::to_string(index + 1);
    const std::string name = index < list.names.size() ? list.names[index] : number;
    if (lens[0] == 0) {
        set.warnings.push_back("camera " + number + " (" + name +
                               ") is not registered (f = 0) and is left out");
        return true;
    }
    const Mat3 rotation{rows[0], rows[1], rows[2], rows[3], rows[4],
                        rows[5], rows[6], rows[7], rows[8]};
    if (!isRotation(rotation, ROTATION_TOLERANCE)) {
        // Named by its first row, three lines above t's.
        error = "Bad R in " + lines.file + " line " + std::to_string(lines.number() - 3) +
                ": camera " + number + "'s rotation is not a rotation";
        return false;
    }
    View view;
    view.id = static_cast<std::uint32_t>(index + 1);
    view.name = name;
    // Bundler's camera axes are OpenGL's: F = diag(1, -1, -1) turns [R t] into OpenCV's.
    for (int c = 0; c < 3; ++c) {
        view.rotation[c] = rotation[c];
        view.rotation[3 + c] = -rotation[3 + c];
        view.rotation[6 + c] = -rotation[6 + c];
    }
    view.translation = {t[0], -t[1], -t[2]};
    Intrinsics camera;
    camera.id = view.id;
    camera.model = CameraModel::RADIAL;
    camera.fx = camera.fy = lens[0];
    camera.distortion = {lens[1], lens[2]};
    if (index < list.names.size()) {
        view.image = (list.folder / name).string();
        std::error_code missing;
        view.imageFound = fs::is_regular_file(view.image, missing);
        if (view.imageFound) {
            readImageSize(view.image, camera.width, camera.height);
        }
    }
    // The principal point is the image's centre.
    camera.cx = 0.5 * camera.width;
    camera.cy = 0.5 * camera.height;
    view.camera = set.cameras.size();
    set.cameras.push_back(std::move(camera));
    set.views.push_back(std::move(view));
    return true;
}

bool readPoint(BundleLines& lines, std::uint64_t cameraCount, CameraSet& set, std::string& error) {
    Point point;
    point.id = set.points.size() + 1;
    double colour[3];
    if (!lines.numbers("point position", point.position.data(), 3, error) ||
        !lines.numbers("colour", colour, 3, error)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        if (!(colour[c] >= 0 && colour[c] <= 255)) {
            error = badField("colour", lines.file, lines.number(), std::to_string(colour[c]));
            return false;
        }
        point.colour[c] = static_cast<std::uint8_t>(colour[c]);
    }
    std::string_view line;
    if (!lines.next("the view list", line, error)) {
        return false;
    }
    FieldReader fields(line, lines.file, lines.number());
    std::uint64_t views = 0;
    if (!fields.readUnsigned("view count", views, UINT32_MAX)) {
        error = std::move(fields.message);
        return false;
    }
    if (views > 0 && cameraCount == 0) {
        error = badField("view count", lines.file, lines.number(), "a view without cameras");
        return false;
    }
    point.trackOffset = set.tracks.size();
    for (std::uint64_t k = 0; k < views; ++k) {
        std::uint64_t camera = 0;
        std::uint64_t key = 0;
        double x = 0;
        double y = 0;
        if (!fields.readUnsigned("view camera", camera, cameraCount - 1) ||
            !fields.readUnsigned("view key", key, UINT32_MAX) || !fields.readFinite("view x", x) ||
            !fields.readFinite("view y", y)) {
            error = std::move(fields.message);
            return false;
        }
        set.tracks.push_back(
            {static_cast<std::uint32_t>(camera + 1), static_cast<std::uint32_t>(key)});
    }
    point.trackLength = set.tracks.size() - point.trackOffset;
    set.points.push_back(point);
    return true;
}

}  // namespace

bool readBundler(const std::string& path, CameraSet& set, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    BundleLines lines(text, path);
    std::string_view line;
    if (!lines.next("the header", line, error)) {
        return false;
    }
    if (line.rfind("# Bundle file v0.3", 0) != 0) {
        error = badField("header", path, lines.number(), line);
        return false;
    }
    if (!lines.next("the counts", line, error)) {
        return false;
    }
    FieldReader counts(line, path, lines.number());
    std::uint64_t cameraCount = 0;
    std::uint64_t pointCount = 0;
    // Each camera takes five lines and each point three: more than the text holds is corrupt.
    if (!counts.readUnsigned("camera count", cameraCount, text.size() / 10) ||
        !counts.readUnsigned("point count", pointCount, text.size() / 6)) {
        error = std::move(counts.message);
        return false;
    }
    const ImageList list = readImageList(fs::path(path).parent_path());
    for (std::uint64_t k = 0; k < cameraCount; ++k) {
        if (!readCamera(lines, k, list, set, error)) {
            return false;
        }
    }
    for (std::uint64_t k = 0; k < pointCount; ++k) {
        if (!readPoint(lines, cameraCount, set, error)) {
            return false;
        }
    }
    std::size_t unsized = 0;
    for (const Intrinsics& camera : set.cameras) {
        unsized += camera.width == 0 ? 1 : 0;
    }
    if (unsized != 0) {
        set.warnings.push_back("the image size, and with it the principal point, of " +
                               std::to_string(unsized) +
                               " cameras is unknown: their images were not found");
    }
    if (list.folder.empty()) {
        set.warnings.push_back("no list.txt beside " + path +
                               " or in its parent folder: the views are numbered, without images");
    } else {
        warnOfMissingImages(list.folder.string(), set);
    }
    return true;
}

}  // namespace camview::detail
