// What the command line puts into the world besides the program's own grid and camera: the scene
// model, the camera data with what is drawn of its views, and the frame that places them. This
// module is their only writer; it reads them before any window opens.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "app/command_line.h"
#include "app/view_glyphs.h"
#include "camview/cameras/camera_data.h"
#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"

// The scene model in the data's own coordinates (an OBJ file, or a PLY file by its extension);
// empty unless --model named one.
const ObjModel& sceneModel();
bool hasSceneModel();
// The folder of the scene's OBJ file, with its final separator, where its textures are looked for.
const std::string& sceneFolder();

// The camera data; empty unless DATA named one.
const camview::CameraData& cameraData();
bool hasCameraData();
const ViewGlyphs& viewGlyphs();
// Whether the data is a trajectory, drawn as a line through its centres with a frustum every
// trajectoryStride() poses.
bool isTrajectory();
int trajectoryStride();
// The sparse points as the renderer's arrays: three floats and three bytes a point.
const std::vector<float>& pointPositions();
const std::vector<std::uint8_t>& pointColours();

// The point cloud that --points names (a PLY file), in the data's coordinates: three floats and
// three bytes a point; empty without one.
const std::vector<float>& pointCloudPositions();
const std::vector<std::uint8_t>& pointCloudColours();

// From the data's coordinates to the viewer's world; the identity without data.
const Matrix4& worldFromDataMatrix();

// "s": shows the demo scene (demo_scene.obj: boxes on a floor, in the world's own coordinates),
// read on the first press, or hides it again. Only while the command line put nothing into the
// world; on a failed read prints "camview: " and the reason on err and shows nothing.
void toggleDemoScene(std::ostream& err);

// Reads what the options name, places the world and the observer's home. On failure prints
// "camview: " and the reason on err, one line, and returns false.
bool loadWorldData(const ViewerOptions& options, std::ostream& err);

// The scene model as the renderer draws it: its interleaved array is built once, here, so that
// frames only read it.
ObjModel& sceneModelForDrawing();
