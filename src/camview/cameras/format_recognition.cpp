// Recognising a camera file's format from its first bytes: the markers that Bundler's and
// OpenCV's files start with, the "frames" of a transforms.json, the numbers of a trajectory.
#include <fstream>
#include <string>
#include <string_view>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

// Enough for the markers and the first lines of a trajectory.
constexpr std::size_t HEAD_SIZE = 4096;
// The trajectory lines looked at: each must be all numbers, in the same count.
constexpr int TRAJECTORY_LINES = 3;

std::string readHead(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string head(HEAD_SIZE, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    return head;
}

bool hasJsonName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension == "json";
}

// How many numbers a line holds when it holds only numbers; 0 otherwise.
std::size_t numberCount(std::string_view line) {
    Fields fields(line);
    std::string_view field;
    std::size_t count = 0;
    double value = 0;
    while (fields.next(field)) {
        if (!parseFinite(field, value)) {
            return 0;
        }
        ++count;
    }
    return count;
}

// TUM's 8 or KITTI's 12 numbers on every one of the first lines that are not comments; a last
// line cut off by the head's end is not looked at.
CameraFormat recognizeTrajectory(std::string_view head, bool complete) {
    if (!complete) {
        head = head.substr(0, head.rfind('\n') == std::string_view::npos ? 0 : head.rfind('\n'));
    }
    TextLines lines(head);
    std::string_view line;
    std::size_t columns = 0;
    int seen = 0;
    while (seen < TRAJECTORY_LINES && lines.next(line)) {
        const std::string_view first = trimmed(line);
        if (first.empty() || first.front() == '#') {
            continue;
        }
        const std::size_t count = numberCount(line);
        if (count == 0 || (columns != 0 && count != columns)) {
            return CameraFormat::UNKNOWN;
        }
        columns = count;
        ++seen;
    }
    if (columns == 8) {
        return CameraFormat::TUM;
    }
    return columns == 12 ? CameraFormat::KITTI : CameraFormat::UNKNOWN;
}

}  // namespace

CameraFormat recognizeFileContent(const std::string& path) {
    const std::string head = readHead(path);
    const std::string_view text(head);
    if (text.rfind("# Bundle file", 0) == 0) {
        return CameraFormat::BUNDLER;
    }
    if (text.rfind("%YAML", 0) == 0) {
        return CameraFormat::OPENCV;
    }
    if (hasJsonName(path)) {
        std::string content;
        std::string error;
        if (readWholeFile(path, content, error) &&
            content.find("\"frames\"") != std::string::npos) {
            return CameraFormat::NERF;
        }
        return CameraFormat::UNKNOWN;
    }
    return recognizeTrajectory(text, head.size() < HEAD_SIZE);
}

}  // namespace camview::detail
