// The drawing code's one way of handing a point of the geometry library to OpenGL.
#pragma once

#include <GL/gl.h>

#include "camview/math/vector.h"

inline void vertex(const Vector3& v) { glVertex3f(v.x, v.y, v.z); }
