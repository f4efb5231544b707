// The camera model that the inset draws at the camera's pose and the edge analysis outlines. This
// module is its only writer.
#pragma once

#include "camview/model/obj_model.h"

extern ObjModel cameraModel;

// Reads the file that cameraModelPath() names into cameraModel; when it cannot, says why on
// standard error (standard output carries the summary and the edge counts alone) and leaves the
// model empty.
void readCameraModel();
