// Where the camera model and the demo scene come from: the file in the working folder, else the
// copy installed beside the program (share/camview under the installation's prefix).
#pragma once

#include <string>

// "camera.obj" when the working folder has one or no installed copy exists (so that the reader
// names the missing file as before), else the installed copy's path.
std::string cameraModelPath();

// demo_scene.obj, found the same way.
std::string demoScenePath();
