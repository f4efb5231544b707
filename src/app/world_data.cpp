// Reads the scene model that the command line names and places the world around it.
#include "app/world_data.h"

#include <ostream>

#include "app/world_frame.h"

namespace {

ObjModel scene;
bool sceneRead = false;
std::string folder;
Matrix4 dataToWorld;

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
        case UpChoice::Y:
        case UpChoice::AUTO:
            break;
    }
    return {0, 1, 0};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readScene(const std::string& path, std::ostream& err) {
    if (!scene.read(path.c_str())) {
        err << "camview: " << scene.getErrorMessage() << '\n';
        return false;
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

bool loadWorldData(const ViewerOptions& options, std::ostream& err) {
    if (!options.scenePath.empty() && !readScene(options.scenePath, err)) {
        return false;
    }
    const WorldBox dataBox = sceneBox();
    dataToWorld = worldFromData(upVector(options.up), dataBox);
    // The inset shows the free camera too, at its home 10 units above the origin.
    WorldBox seen = transformedBox(dataToWorld, dataBox);
    seen.add({0, 0, 10});
    setObserverHome(orbitSeeing(seen));
    return true;
}
