// What the command line puts into the world besides the program's own grid and camera: the scene
// model and the frame that places it. This module is their only writer; it reads them before
// any window opens.
#pragma once

#include <iosfwd>

#include "app/command_line.h"
#include "camview/math/matrix4.h"
#include "camview/model/obj_model.h"

// The scene model in the data's own coordinates; empty unless --model named one.
const ObjModel& sceneModel();
bool hasSceneModel();
// The folder of the scene's OBJ file, with its final separator, where its textures are looked for.
const std::string& sceneFolder();

// From the data's coordinates to the viewer's world; the identity without data.
const Matrix4& worldFromDataMatrix();

// Reads what the options name, places the world and the observer's home. On failure prints
// "camview: " and the reason on err, one line, and returns false.
bool loadWorldData(const ViewerOptions& options, std::ostream& err);

// The scene model as the renderer draws it: its interleaved array is built once, here, so that
// frames only read it.
ObjModel& sceneModelForDrawing();
