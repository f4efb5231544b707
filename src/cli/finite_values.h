// Values that are not finite numbers, in a model as read and in what a transform makes of it.
#pragma once

#include <cstddef>

class Matrix4;
class ObjModel;

// The position and texture-coordinate values (x, y, z, u, v each count) that are infinite or
// NaN: the reader keeps what "1e400", "inf" or "nan" reads as.
std::size_t countNonFiniteValues(const ObjModel& model);

// Whether the transform, as the save applies it (points by the whole matrix, normals by its
// rotation part), takes every finite position and normal to finite values.
bool transformKeepsFinite(const ObjModel& model, const Matrix4& transform);
