// Draws what the command line put into the world (the scene model, and the camera data) in
// either view, through that view's world-to-eye matrix.
#pragma once

#include "camview/math/matrix4.h"

// Which view is drawn: the main view through a selected view leaves out the photographs on the
// image planes and the selected view's own frustum, which it looks through.
enum class WorldView { MAIN, OBSERVER };

// Nothing without data: the program's own views stay as they are.
void drawWorldData(const Matrix4& worldToEye, WorldView view);
