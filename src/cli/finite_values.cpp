// Scans of a model's values for infinities and NaNs, before a report or a save.
#include "cli/finite_values.h"

#include <cmath>

#include "camview/math/matrix3.h"
#include "camview/math/matrix4.h"
#include "camview/math/vector.h"
#include "camview/model/obj_model.h"

namespace {

std::size_t countNonFinite(const float* values, std::size_t count) {
    std::size_t nonFinite = 0;
    for (std::size_t i = 0; i < count; ++i) {
        nonFinite += std::isfinite(values[i]) ? 0 : 1;
    }
    return nonFinite;
}

// Whether the matrix takes every finite vector of the list to a finite one.
template <typename Matrix>
bool keepsFinite(const Matrix& matrix, const float* values, std::size_t vectors) {
    for (std::size_t i = 0; i < vectors; ++i) {
        const Vector3 v(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
        if (isFinite(v) && !isFinite(matrix * v)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::size_t countNonFiniteValues(const ObjModel& model) {
    return countNonFinite(model.getVertices(),
                          3 * static_cast<std::size_t>(model.getVertexCount())) +
           countNonFinite(model.getTexCoords(),
                          2 * static_cast<std::size_t>(model.getTexCoordCount()));
}

bool transformKeepsFinite(const ObjModel& model, const Matrix4& transform) {
    return keepsFinite(transform, model.getVertices(),
                       static_cast<std::size_t>(model.getVertexCount())) &&
           keepsFinite(transform.rotationPart(), model.getNormals(),
                       static_cast<std::size_t>(model.getNormalCount()));
}
