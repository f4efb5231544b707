// Where the camera model comes from: camera.obj in the working folder, else the copy installed
// beside the program (share/camview under the installation's prefix).
#pragma once

#include <string>

// "camera.obj" when the working folder has one or no installed copy exists (so that the reader
// names the missing file as before), else the installed copy's path.
std::string cameraModelPath();
