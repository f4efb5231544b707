// Draws what the command line put into the world (the scene model, and the camera data) in
// either view, through that view's world-to-eye matrix.
#pragma once

#include "camview/math/matrix4.h"

// Nothing without data: the program's own views stay as they are.
void drawWorldData(const Matrix4& worldToEye);
