// Face normals one triangle at a time, and four at a time in SSE2 registers.
#include "camview/model/face_normals.h"

#include <limits>

#include "camview/model/obj_lines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace camview::detail {

namespace {

// The normal of the triangle whose three indices start at corners.
Vector3 faceNormalOf(const float* positions, const unsigned int* corners) {
    Vector3 points[3];
    for (std::size_t c = 0; c < 3; ++c) {
        const float* p = positions + 3 * std::size_t{corners[c]};
        points[c] = Vector3(p[0], p[1], p[2]);
    }
    Vector3 normal = (points[1] - points[0]).cross(points[2] - points[0]);
    return obj::withCanonicalNaN(normal.normalize());
}

#ifdef __SSE2__
// Each lane a triangle: the same steps as computeFaceNormal, (b - a) x (c - a) scaled by the
// reciprocal of its length, in the same order.
void fourFaceNormals(const float* positions, const unsigned int* corners, Vector3* normals) {
    __m128 point[3][3];  // [corner][coordinate], one triangle per lane
    for (std::size_t c = 0; c < 3; ++c) {
        const float* p[4];
        for (std::size_t lane = 0; lane < 4; ++lane) {
            p[lane] = positions + 3 * std::size_t{corners[3 * lane + c]};
        }
        for (std::size_t k = 0; k < 3; ++k) {
            point[c][k] = _mm_setr_ps(p[0][k], p[1][k], p[2][k], p[3][k]);
        }
    }
    __m128 u[3];
    __m128 v[3];
    for (std::size_t k = 0; k < 3; ++k) {
        u[k] = _mm_sub_ps(point[1][k], point[0][k]);
        v[k] = _mm_sub_ps(point[2][k], point[0][k]);
    }
    __m128 n[3] = {_mm_sub_ps(_mm_mul_ps(u[1], v[2]), _mm_mul_ps(u[2], v[1])),
                   _mm_sub_ps(_mm_mul_ps(u[2], v[0]), _mm_mul_ps(u[0], v[2])),
                   _mm_sub_ps(_mm_mul_ps(u[0], v[1]), _mm_mul_ps(u[1], v[0]))};
    const __m128 lengthSquared = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(n[0], n[0]), _mm_mul_ps(n[1], n[1])), _mm_mul_ps(n[2], n[2]));
    const __m128 reciprocal = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(lengthSquared));
    const __m128 canonicalNaN = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
    alignas(16) float coordinates[3][4];
    for (std::size_t k = 0; k < 3; ++k) {
        const __m128 scaled = _mm_mul_ps(n[k], reciprocal);
        const __m128 isNaN = _mm_cmpunord_ps(scaled, scaled);
        _mm_store_ps(coordinates[k],
                     _mm_or_ps(_mm_andnot_ps(isNaN, scaled), _mm_and_ps(isNaN, canonicalNaN)));
    }
    for (std::size_t lane = 0; lane < 4; ++lane) {
        normals[lane] = Vector3(coordinates[0][lane], coordinates[1][lane], coordinates[2][lane]);
    }
}
#endif

}  // namespace

void computeFaceNormals(const float* positions, const unsigned int* indices, std::size_t first,
                        std::size_t last, Vector3* normals) {
    std::size_t t = first;
#ifdef __SSE2__
    for (; t + 4 <= last; t += 4) {
        fourFaceNormals(positions, indices + 3 * t, normals + t);
    }
#endif
    for (; t < last; ++t) {
        normals[t] = faceNormalOf(positions, indices + 3 * t);
    }
}

}  // namespace camview::detail
