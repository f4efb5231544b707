// A camera's intrinsics: its model, image size, focal lengths, principal point and distortion
// coefficients, and the OpenGL projection matrix they give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "camview/cameras/camera_models.h"
#include "camview/cameras/export.h"
#include "camview/math/matrix4.h"

namespace camview {

// Where a file measures the principal point from.
enum class PixelOrigin {
    // The image's top-left corner is (0, 0) and the first pixel's centre (0.5, 0.5), y down:
    // COLMAP,
    // transforms.json, and the library's own convention.
    CORNER,
    // The first pixel's centre is (0, 0), y down: OpenCV's camera matrix.
    FIRST_PIXEL_CENTRE,
};

struct CAMVIEW_CAMERAS_EXPORT Intrinsics {
    std::uint32_t id = 0;  // COLMAP's camera id; for the other formats the camera's number from 1
    CameraModel model = CameraModel::PINHOLE;
    std::uint32_t width = 0;  // pixels; 0 when the file does not say
    std::uint32_t height = 0;
    // Pixels, as the file gives them (cx, cy from pixelOrigin). A model with one focal length has
    // fy equal to fx.
    double fx = 0;
    double fy = 0;
    double cx = 0;
    double cy = 0;
    PixelOrigin pixelOrigin = PixelOrigin::CORNER;
    // The model's parameters after the focal lengths and principal point, in COLMAP's order for
    // the model (k1 k2 p1 p2 for OPENCV); an OpenCV file's k1 k2 p1 p2 k3 [k4 k5 k6] becomes
    // FULL_OPENCV's eight, the missing ones 0.
    std::vector<double> distortion;

    // The principal point measured from the image's corner (PixelOrigin::CORNER): what the
    // projection and the COLMAP and transforms.json writers use.
    double cornerCx() const { return pixelOrigin == PixelOrigin::CORNER ? cx : cx + 0.5; }
    double cornerCy() const { return pixelOrigin == PixelOrigin::CORNER ? cy : cy + 0.5; }

    // Whether distortion holds as many coefficients as the model takes after its focal lengths
    // and principal point.
    bool distortionFitsModel() const;

    // The OpenGL projection of the pinhole part (distortion left out) for a camera looking down
    // -z with y up, onto the whole image: an off-centre principal point gives an asymmetric
    // frustum. Needs a width and a height.
    Matrix4 projectionMatrix(double nearPlane, double farPlane) const;
};

// The intrinsics of COLMAP's parameter list for the model (f or fx fy, then cx cy, then the
// rest); false when the list has another length than the model takes. The principal point is
// measured from the corner, as COLMAP measures it.
CAMVIEW_CAMERAS_EXPORT bool intrinsicsFromColmap(CameraModel model, std::uint32_t width,
                                                 std::uint32_t height, const double* parameters,
                                                 std::size_t count, Intrinsics& intrinsics);
// COLMAP's parameter list of the intrinsics, the principal point measured from the corner.
CAMVIEW_CAMERAS_EXPORT std::vector<double> colmapParameters(const Intrinsics& intrinsics);

}  // namespace camview
