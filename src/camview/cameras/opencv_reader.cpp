// OpenCV calibration files as cv::FileStorage writes them in YAML ("%YAML:1.0", matrices as
// !!opencv-matrix maps of rows, cols, dt and data), read by hand: a generic YAML parser may
// refuse the directive. The keys of calibration.cpp and of the tutorial, in any case.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "camview/cameras/camera_readers.h"
#include "camview/cameras/pose_conversion.h"
#include "camview/cameras/text_fields.h"

namespace camview::detail {

namespace {

struct Matrix {
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::vector<double> data;
    std::size_t line = 0;  // where its key stands
    bool present = false;
};

// The values the reader looks for, each under its key in lower case.
struct Calibration {
    Matrix cameraMatrix;
    Matrix distortion;
    Matrix extrinsics;
    std::optional<double> width;
    std::optional<double> height;
};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool isMatrixTag(std::string_view value) {
    return value == "!!opencv-matrix" || value == "!<tag:yaml.org,2002:opencv-matrix>";
}

std::size_t indentOf(std::string_view line) {
    std::size_t indent = 0;
    while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) {
        ++indent;
    }
    return indent;
}

// "key: value" cut at the first colon, both trimmed; false for a line without one.
bool splitKey(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    key = trimmed(line.substr(0, colon));
    Fields rest(line.substr(colon + 1));
    value = rest.remainder();
    return true;
}

// The matrix that the key (in lower case) names, or null for a key the reader skips.
Matrix* matrixOfKey(const std::string& name, Calibration& calibration) {
    if (name == "camera_matrix" || name == "cameramatrix") {
        return &calibration.cameraMatrix;
    }
    if (name == "distortion_coefficients" || name == "distcoeffs") {
        return &calibration.distortion;
    }
    return name == "extrinsic_parameters" ? &calibration.extrinsics : nullptr;
}

class YamlReader {
  public:
    YamlReader(std::string_view text, const std::string& fileName) : lines(text), file(fileName) {}

    bool read(Calibration& calibration, std::string& error);

  private:
    bool readMatrix(Matrix& matrix, std::string& error);
    bool readData(std::string_view first, Matrix& matrix, std::string& error);
    bool readScalar(std::string_view key, std::string_view value, std::optional<double>& number,
                    std::string& error);
    // The next line that is neither blank nor a comment.
    bool nextLine(std::string_view& line);

    TextLines lines;
    const std::string& file;
    std::string_view pending;  // a line read ahead, to be handled next
    bool hasPending = false;
};

bool YamlReader::nextLine(std::string_view& line) {
    if (hasPending) {
        hasPending = false;
        line = pending;
        return true;
    }
    while (lines.next(line)) {
        const std::string_view first = trimmed(line);
        if (!first.empty() && first.front() != '#') {
            return true;
        }
    }
    return false;
}

// The comma-separated numbers between "[" and "]", over as many lines as they take.
bool YamlReader::readData(std::string_view first, Matrix& matrix, std::string& error) {
    std::string_view text = first;
    if (text.empty() || text.front() != '[') {
        error = badField("data", file, lines.number(), text);
        return false;
    }
    text.remove_prefix(1);
    while (true) {
        const std::size_t close = text.find(']');
        std::string_view part = text.substr(0, close);
        while (!part.empty()) {
            const std::size_t comma = part.find(',');
            const std::string_view item = trimmed(part.substr(0, comma));
            if (!item.empty()) {
                double value = 0;
                if (!parseFinite(item, value)) {
                    error = badField("data", file, lines.number(), item);
                    return false;
                }
                matrix.data.push_back(value);
            }
            part = comma == std::string_view::npos ? std::string_view() : part.substr(comma + 1);
        }
        if (close != std::string_view::npos) {
            return true;
        }
        if (!lines.next(text)) {
            error = "Truncated " + file + " after line " + std::to_string(lines.number()) +
                    ": the data list has no ]";
            return false;
        }
    }
}

// The indented lines of an !!opencv-matrix map after its key.
bool YamlReader::readMatrix(Matrix& matrix, std::string& error) {
    matrix.present = true;
    matrix.line = lines.number();
    matrix.data.clear();
    std::string_view line;
    bool hasData = false;
    while (nextLine(line)) {
        if (indentOf(line) == 0) {
            pending = line;
            hasPending = true;
            break;
        }
        std::string_view key;
        std::string_view value;
        if (!splitKey(line, key, value)) {
            error = badField("matrix field", file, lines.number(), trimmed(line));
            return false;
        }
        if (key == "rows" || key == "cols") {
            FieldReader field(value, file, lines.number());
            if (!field.readUnsigned(key, key == "rows" ? matrix.rows : matrix.cols, UINT32_MAX)) {
                error = std::move(field.message);
                return false;
            }
        } else if (key == "data") {
            if (!readData(value, matrix, error)) {
                return false;
            }
            hasData = true;
        }
    }
    if (!hasData || matrix.rows * matrix.cols != matrix.data.size()) {
        error = "Bad matrix in " + file + " line " + std::to_string(matrix.line) + ": " +
                std::to_string(matrix.data.size()) + " values for " + std::to_string(matrix.rows) +
                " x " + std::to_string(matrix.cols);
        return false;
    }
    return true;
}

bool YamlReader::readScalar(std::string_view key, std::string_view value,
                            std::optional<double>& number, std::string& error) {
    double parsed = 0;
    if (!parseFinite(value, parsed)) {
        error = badField(key, file, lines.number(), value);
        return false;
    }
    number = parsed;
    return true;
}

bool YamlReader::read(Calibration& calibration, std::string& error) {
    std::string_view line;
    while (nextLine(line)) {
        const std::string_view first = trimmed(line);
        // The directive, the document markers and the lines of maps this reader skips.
        if (first.front() == '%' || first == "---" || first == "..." || indentOf(line) != 0) {
            continue;
        }
        std::string_view key;
        std::string_view value;
        if (!splitKey(line, key, value)) {
            continue;
        }
        const std::string name = lowerCase(key);
        if (name == "image_width" || name == "image_height") {
            std::optional<double>& side =
                name == "image_width" ? calibration.width : calibration.height;
            if (!readScalar(key, value, side, error)) {
                return false;
            }
            continue;
        }
        Matrix* const matrix = matrixOfKey(name, calibration);
        if (matrix == nullptr) {
            continue;
        }
        if (!isMatrixTag(value)) {
            error = badField(key, file, lines.number(), value);
            return false;
        }
        if (!readMatrix(*matrix, error)) {
            return false;
        }
    }
    return true;
}

std::string matrixError(const std::string& file, const Matrix& matrix, const char* key,
                        const std::string& why) {
    return "Bad " + std::string(key) + " in " + file + " line " + std::to_string(matrix.line) +
           ": " + why;
}

bool readSide(const std::optional<double>& value, const char* key, std::uint32_t& side,
              const std::string& file, std::string& error) {
    if (!value) {
        return true;
    }
    if (!isImageSide(*value, side)) {
        error = "Bad " + std::string(key) + " in " + file + ": " + std::to_string(*value);
        return false;
    }
    return true;
}

bool makeCamera(const Calibration& calibration, const std::string& file, CameraSet& set,
                std::string& error) {
    const Matrix& k = calibration.cameraMatrix;
    if (!k.present) {
        error = "Missing camera_matrix in " + file;
        return false;
    }
    if (k.rows != 3 || k.cols != 3 || k.data[3] != 0 || k.data[6] != 0 || k.data[7] != 0 ||
        k.data[8] != 1 || !(k.data[0] > 0) || !(k.data[4] > 0)) {
        error = matrixError(file, k, "camera_matrix",
                            "not a 3 x 3 camera matrix (fx s cx, 0 fy cy, 0 0 1)");
        return false;
    }
    Intrinsics camera;
    camera.id = 1;
    camera.pixelOrigin = PixelOrigin::FIRST_PIXEL_CENTRE;
    camera.fx = k.data[0];
    camera.fy = k.data[4];
    camera.cx = k.data[2];
    camera.cy = k.data[5];
    if (k.data[1] != 0) {
        set.warnings.push_back("camera 1: the camera matrix's skew is left out");
    }
    if (!readSide(calibration.width, "image_width", camera.width, file, error) ||
        !readSide(calibration.height, "image_height", camera.height, file, error)) {
        return false;
    }
    if (camera.width == 0 || camera.height == 0) {
        set.warnings.push_back(
            "camera 1: the image size is unknown (no image_width and "
            "image_height)");
    }
    const std::vector<double>& d = calibration.distortion.data;
    const std::size_t count = d.size();
    if (count == 0) {
        camera.model = CameraModel::PINHOLE;
    } else if (count == 4) {
        camera.model = CameraModel::OPENCV;
        camera.distortion = d;
    } else if (count == 5 || count == 8 || count == 12 || count == 14) {
        // k1 k2 p1 p2 k3 k4 k5 k6 is FULL_OPENCV's order; the thin prism and tilt terms after
        // them have no COLMAP model.
        camera.model = CameraModel::FULL_OPENCV;
        camera.distortion.assign(8, 0.0);
        std::copy(d.begin(),
                  d.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, 8)),
                  camera.distortion.begin());
        if (count > 8) {
            set.warnings.push_back(
                "camera 1: the thin prism and tilt coefficients after k6 are "
                "left out");
        }
    } else {
        error = matrixError(file, calibration.distortion, "distortion_coefficients",
                            std::to_string(count) + " coefficients, not 4, 5, 8, 12 or 14");
        return false;
    }
    set.cameras.push_back(std::move(camera));
    return true;
}

// Each row rvec | tvec takes the board's coordinates into the camera's: a world-to-camera pose
// with the board as the world.
bool makeViews(const Matrix& extrinsics, const std::string& file, CameraSet& set,
               std::string& error) {
    if (!extrinsics.present) {
        return true;
    }
    if (extrinsics.cols != 6) {
        error = matrixError(file, extrinsics, "extrinsic_parameters",
                            std::to_string(extrinsics.cols) + " columns, not 6 (rvec, tvec)");
        return false;
    }
    for (std::uint64_t row = 0; row < extrinsics.rows; ++row) {
        const double* values = extrinsics.data.data() + 6 * row;
        View view;
        view.id = static_cast<std::uint32_t>(row + 1);
        view.name = std::to_string(row + 1);
        view.rotation = rotationFromRodrigues({values[0], values[1], values[2]});
        view.translation = {values[3], values[4], values[5]};
        set.views.push_back(std::move(view));
    }
    return true;
}

}  // namespace

bool readOpenCv(const std::string& path, CameraSet& set, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text, error)) {
        return false;
    }
    Calibration calibration;
    YamlReader reader(text, path);
    return reader.read(calibration, error) && makeCamera(calibration, path, set, error) &&
           makeViews(calibration.extrinsics, path, set, error);
}

}  // namespace camview::detail
