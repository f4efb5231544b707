// Reads the scene model that the command line names and places the world around it.
#include "app/world_data.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "app/camera_model_file.h"
#include "app/world_frame.h"
#include "camview/model/ply_mesh.h"
#include "camview/text/printable_text.h"

namespace {

ObjModel scene;
bool sceneRead = false;
// The demo scene was read into scene by toggleDemoScene: the command line gave none.
bool demoRead = false;
std::string folder;
Matrix4 dataToWorld;
camview::CameraData cameras;
bool camerasRead = false;
ViewGlyphs glyphs;
std::vector<float> positions;
std::vector<std::uint8_t> colours;

std::vector<float> cloudPositions;
std::vector<std::uint8_t> cloudColours;
constexpr std::uint8_t CLOUD_GREY = 200;

// A trajectory shows about this many frustums along its line.
constexpr int TRAJECTORY_FRUSTUMS = 40;

camview::CameraFormat formatNamed(const std::string& name, const std::string& path) {
    if (name == "colmap") {
        const camview::CameraFormat recognised = camview::recognizeCameraFormat(path);
        return recognised == camview::CameraFormat::COLMAP_BINARY
                   ? recognised
                   : camview::CameraFormat::COLMAP_TEXT;
    }
    const struct {
        const char* name;
        camview::CameraFormat format;
    } formats[] = {{"nerf", camview::CameraFormat::NERF},
                   {"bundler", camview::CameraFormat::BUNDLER},
                   {"opencv", camview::CameraFormat::OPENCV},
                   {"tum", camview::CameraFormat::TUM},
                   {"kitti", camview::CameraFormat::KITTI}};
    for (const auto& format : formats) {
        if (name == format.name) {
            return format.format;
        }
    }
    return camview::CameraFormat::UNKNOWN;
}

Vector3 toVector(const camview::Vec3& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool readCameras(const ViewerOptions& options, std::ostream& err) {
    camview::ReadOptions read;
    read.format = formatNamed(options.format, options.dataPath);
    read.imageFolder = options.imagesFolder;
    if (!cameras.read(options.dataPath, read)) {
        err << "camview: " << cameras.getErrorMessage() << '\n';
        return false;
    }
    camerasRead = true;
    glyphs = buildViewGlyphs(cameras);
    positions.reserve(3 * cameras.getPoints().size());
    colours.reserve(3 * cameras.getPoints().size());
    for (const camview::Point& point : cameras.getPoints()) {
        for (int a = 0; a < 3; ++a) {
            positions.push_back(static_cast<float>(point.position[static_cast<std::size_t>(a)]));
            colours.push_back(point.colour[static_cast<std::size_t>(a)]);
        }
    }
    return true;
}

// The value below which the given share of the values lie.
double quantile(std::vector<double>& values, double share) {
    const auto at = values.begin() +
                    static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The points as the turn leaves them, without the few far outliers that every reconstruction
// has: the box from the 2nd to the 98th percentile on each axis.
WorldBox turnedPercentileBox(const std::vector<Vector3>& turned) {
    WorldBox box;
    if (turned.empty()) {
        return box;
    }
    std::vector<double> values(turned.size());
    float low[3];
    float high[3];
    for (int axis = 0; axis < 3; ++axis) {
        for (std::size_t i = 0; i < turned.size(); ++i) {
            const Vector3& p = turned[i];
            values[i] = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        }
        low[axis] = static_cast<float>(quantile(values, 0.02));
        high[axis] = static_cast<float>(quantile(values, 0.98));
    }
    box.add({low[0], low[1], low[2]});
    box.add({high[0], high[1], high[2]});
    return box;
}

// The sparse points and the point cloud as the turn leaves them, without their outliers.
WorldBox turnedPointsBox(const Matrix4& turn) {
    std::vector<Vector3> turned;
    turned.reserve(cameras.getPoints().size() + cloudPositions.size() / 3);
    for (const camview::Point& point : cameras.getPoints()) {
        turned.push_back(turn * toVector(point.position));
    }
    for (std::size_t i = 0; i + 2 < cloudPositions.size(); i += 3) {
        turned.push_back(turn *
                         Vector3(cloudPositions[i], cloudPositions[i + 1], cloudPositions[i + 2]));
    }
    return turnedPercentileBox(turned);
}

WorldBox turnedCentresBox(const Matrix4& turn) {
    WorldBox box;
    for (const camview::View& view : cameras.getViews()) {
        box.add(turn * toVector(view.centre()));
    }
    return box;
}

void addBox(WorldBox& box, const WorldBox& other) {
    if (!other.empty) {
        box.add(other.min);
        box.add(other.max);
    }
}

Vector3 upVector(UpChoice up) {
    switch (up) {
        case UpChoice::X:
            return {1, 0, 0};
        case UpChoice::Z:
            return {0, 0, 1};
        case UpChoice::NEGATIVE_X:
            return {-1, 0, 0};
        case UpChoice::NEGATIVE_Y:
            return {0, -1, 0};
        case UpChoice::NEGATIVE_Z:
            return {0, 0, -1};
        case UpChoice::AUTO:
            if (camerasRead && !cameras.getViews().empty()) {
                return toVector(cameras.getSuggestedUp());
            }
            break;
        case UpChoice::Y:
            break;
    }
    return {0, 1, 0};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool endsWithPly(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ply";
}

bool readPointCloud(const std::string& path, std::ostream& err) {
    PlyMesh mesh;
    if (!mesh.read(path.c_str())) {
        err << "camview: " << mesh.getErrorMessage() << '\n';
        return false;
    }
    cloudPositions = mesh.getPositions();
    const std::vector<std::uint8_t>& rgba = mesh.getColours();
    // Without colours the cloud is light grey.
    cloudColours.assign(3 * mesh.getVertexCount(), CLOUD_GREY);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            cloudColours[3 * i + c] = rgba[4 * i + c];
        }
    }
    return true;
}

bool readScene(const std::string& path, std::ostream& err) {
    const bool read = endsWithPly(path) ? scene.readPly(path.c_str()) : scene.read(path.c_str());
    if (!read) {
        err << "camview: " << camview::detail::printableText(scene.getErrorMessage()) << '\n';
        return false;
    }
    for (const std::string& warning : scene.getWarnings()) {
        err << "camview: warning: " << camview::detail::printableText(warning) << '\n';
    }
    sceneRead = true;
    folder = folderOf(path);
    scene.getInterleavedVertices();
    return true;
}

WorldBox sceneBox() {
    WorldBox box;
    if (sceneRead && scene.getVertexCount() > 0) {
        box.add(scene.getBoundingBoxMin());
        box.add(scene.getBoundingBoxMax());
    }
    return box;
}

}  // namespace

const ObjModel& sceneModel() { return scene; }
ObjModel& sceneModelForDrawing() { return scene; }
bool hasSceneModel() { return sceneRead; }
const std::string& sceneFolder() { return folder; }
const Matrix4& worldFromDataMatrix() { return dataToWorld; }
const camview::CameraData& cameraData() { return cameras; }
bool hasCameraData() { return camerasRead; }
const ViewGlyphs& viewGlyphs() { return glyphs; }
const std::vector<float>& pointPositions() { return positions; }
const std::vector<std::uint8_t>& pointColours() { return colours; }
const std::vector<float>& pointCloudPositions() { return cloudPositions; }
const std::vector<std::uint8_t>& pointCloudColours() { return cloudColours; }

void toggleDemoScene(std::ostream& err) {
    if (hasCameraData() || !cloudPositions.empty() || (sceneRead && !demoRead)) {
        return;
    }
    if (demoRead) {
        sceneRead = !sceneRead;
        return;
    }
    demoRead = readScene(demoScenePath(), err);
}

bool isTrajectory() {
    return cameras.getFormat() == camview::CameraFormat::TUM ||
           cameras.getFormat() == camview::CameraFormat::KITTI;
}

int trajectoryStride() {
    const int count = static_cast<int>(cameras.getViews().size());
    return std::max(1, (count + TRAJECTORY_FRUSTUMS - 1) / TRAJECTORY_FRUSTUMS);
}

bool loadWorldData(const ViewerOptions& options, std::ostream& err) {
    if (!options.pointsPath.empty() && !readPointCloud(options.pointsPath, err)) {
        return false;
    }
    if (!options.dataPath.empty() && !readCameras(options, err)) {
        return false;
    }
    if (!options.scenePath.empty() && !readScene(options.scenePath, err)) {
        return false;
    }
    // Warnings only once everything read: a failed read prints its one line alone.
    for (const std::string& warning : cameras.getWarnings()) {
        err << "camview: warning: " << warning << '\n';
    }
    // The grid goes under what was photographed (the points and the scene), or under the views
    // when there is nothing else; the observer sees the views as well.
    const Matrix4 turn = turnUpToZ(upVector(options.up));
    WorldBox ground = transformedBox(turn, sceneBox());
    addBox(ground, turnedPointsBox(turn));
    const WorldBox centres = turnedCentresBox(turn);
    if (ground.empty) {
        ground = centres;
    }
    dataToWorld = placedOnGrid(turn, ground);
    WorldBox turnedSeen = ground;
    addBox(turnedSeen, centres);
    Matrix4 shift;
    shift.translate(dataToWorld[12], dataToWorld[13], dataToWorld[14]);
    WorldBox seen = transformedBox(shift, turnedSeen);
    // The inset shows the free camera too, at its home 10 units above the origin.
    seen.add({0, 0, 10});
    setObserverHome(orbitSeeing(seen));
    return true;
}
