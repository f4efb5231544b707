// Intrinsics: COLMAP's parameter lists and the OpenGL projection of the pinhole part.
#include "camview/cameras/intrinsics.h"

#include "camview/math/intrinsics_projection.h"

namespace camview {

namespace {

// How many of the model's parameters come before the distortion: f cx cy, fx fy cx cy, or none
// for the equirectangular model, whose two parameters are its own.
std::size_t leadingParameterCount(CameraModel model) {
    if (model == CameraModel::EQUIRECTANGULAR) {
        return 0;
    }
    return cameraModelHasOneFocalLength(model) ? 3 : 4;
}

}  // namespace

bool Intrinsics::distortionFitsModel() const {
    return leadingParameterCount(model) + distortion.size() == cameraModelParameterCount(model);
}

Matrix4 Intrinsics::projectionMatrix(double nearPlane, double farPlane) const {
    return intrinsicsProjection(fx, fy, cornerCx(), cornerCy(), width, height, nearPlane, farPlane);
}

bool intrinsicsFromColmap(CameraModel model, std::uint32_t width, std::uint32_t height,
                          const double* parameters, std::size_t count, Intrinsics& intrinsics) {
    if (count != cameraModelParameterCount(model)) {
        return false;
    }
    intrinsics.model = model;
    intrinsics.width = width;
    intrinsics.height = height;
    intrinsics.pixelOrigin = PixelOrigin::CORNER;
    const std::size_t leading = leadingParameterCount(model);
    if (leading == 0) {
        intrinsics.fx = intrinsics.fy = 0;
        intrinsics.cx = 0.5 * width;
        intrinsics.cy = 0.5 * height;
    } else {
        const bool oneFocal = leading == 3;
        intrinsics.fx = parameters[0];
        intrinsics.fy = oneFocal ? parameters[0] : parameters[1];
        intrinsics.cx = parameters[leading - 2];
        intrinsics.cy = parameters[leading - 1];
    }
    intrinsics.distortion.assign(parameters + leading, parameters + count);
    return true;
}

std::vector<double> colmapParameters(const Intrinsics& intrinsics) {
    std::vector<double> parameters;
    const std::size_t leading = leadingParameterCount(intrinsics.model);
    parameters.reserve(leading + intrinsics.distortion.size());
    if (leading != 0) {
        parameters.push_back(intrinsics.fx);
        if (leading == 4) {
            parameters.push_back(intrinsics.fy);
        }
        parameters.push_back(intrinsics.cornerCx());
        parameters.push_back(intrinsics.cornerCy());
    }
    parameters.insert(parameters.end(), intrinsics.distortion.begin(), intrinsics.distortion.end());
    return parameters;
}

}  // namespace camview
