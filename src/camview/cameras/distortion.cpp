// The lens models' distortion, its inverse by Newton's method, and the pixels of normalised
// points.
#include "camview/cameras/distortion.h"

#include <cmath>

namespace camview {

namespace {

// Newton's iterations: each roughly doubles the correct digits, so few are needed where the
// iteration converges at all.
constexpr int MAX_ITERATIONS = 100;
// A normalised point this close to the target has reached the last bits of a double.
constexpr double CONVERGED = 1e-15;
// What undistortPoint promises, checked on its result.
constexpr double ACCEPTED = 1e-12;

// Brown-Conrady's coefficients in one form: the radial factor
// (1 + k1 r² + k2 r⁴ + k3 r⁶) / (1 + k4 r² + k5 r⁴ + k6 r⁶) and the tangential p1, p2.
struct BrownConrady {
    double k[6] = {0, 0, 0, 0, 0, 0};
    double p1 = 0;
    double p2 = 0;
};

BrownConrady brownConradyOf(const Intrinsics& camera) {
    const std::vector<double>& d = camera.distortion;
    BrownConrady lens;
    switch (camera.model) {
        case CameraModel::SIMPLE_RADIAL:
            lens.k[0] = d[0];
            break;
        case CameraModel::RADIAL:
            lens.k[0] = d[0];
            lens.k[1] = d[1];
            break;
        case CameraModel::OPENCV:
        case CameraModel::FULL_OPENCV:
            lens.k[0] = d[0];
            lens.k[1] = d[1];
            lens.p1 = d[2];
            lens.p2 = d[3];
            for (std::size_t k = 4; k < d.size(); ++k) {
                lens.k[k - 2] = d[k];
            }
            break;
        default:
            break;
    }
    return lens;
}

double radialFactor(const BrownConrady& lens, double r2) {
    const double numerator = 1 + r2 * (lens.k[0] + r2 * (lens.k[1] + r2 * lens.k[2]));
    const double denominator = 1 + r2 * (lens.k[3] + r2 * (lens.k[4] + r2 * lens.k[5]));
    return numerator / denominator;
}

Vec2 distortBrownConrady(const BrownConrady& lens, const Vec2& p) {
    const double u = p[0];
    const double v = p[1];
    const double r2 = u * u + v * v;
    const double radial = radialFactor(lens, r2);
    return {u * radial + 2 * lens.p1 * u * v + lens.p2 * (r2 + 2 * u * u),
            v * radial + 2 * lens.p2 * u * v + lens.p1 * (r2 + 2 * v * v)};
}

// θ(1 + k1 θ² + k2 θ⁴ + k3 θ⁶ + k4 θ⁸) and its derivative.
double fisheyeAngle(const std::vector<double>& k, double theta, double* derivative) {
    const double t2 = theta * theta;
    if (derivative != nullptr) {
        *derivative = 1 + t2 * (3 * k[0] + t2 * (5 * k[1] + t2 * (7 * k[2] + t2 * 9 * k[3])));
    }
    return theta * (1 + t2 * (k[0] + t2 * (k[1] + t2 * (k[2] + t2 * k[3]))));
}

Vec2 distortFisheye(const std::vector<double>& k, const Vec2& p) {
    const double r = std::hypot(p[0], p[1]);
    if (r == 0) {
        return p;
    }
    const double scale = fisheyeAngle(k, std::atan(r), nullptr) / r;
    return {p[0] * scale, p[1] * scale};
}

bool isPinhole(CameraModel model) {
    return model == CameraModel::SIMPLE_PINHOLE || model == CameraModel::PINHOLE;
}

// Newton's method on the 2-D distortion, its Jacobian by central differences.
bool undistortBrownConrady(const BrownConrady& lens, const Vec2& target, Vec2& ideal) {
    Vec2 p = target;
    for (int iteration = 0; iteration < MAX_ITERATIONS; ++iteration) {
        const Vec2 d = distortBrownConrady(lens, p);
        const double ex = d[0] - target[0];
        const double ey = d[1] - target[1];
        if (std::fabs(ex) <= CONVERGED && std::fabs(ey) <= CONVERGED) {
            break;
        }
        const double h = 1e-7 * std::fmax(1.0, std::hypot(p[0], p[1]));
        const Vec2 xPlus = distortBrownConrady(lens, {p[0] + h, p[1]});
        const Vec2 xMinus = distortBrownConrady(lens, {p[0] - h, p[1]});
        const Vec2 yPlus = distortBrownConrady(lens, {p[0], p[1] + h});
        const Vec2 yMinus = distortBrownConrady(lens, {p[0], p[1] - h});
        const double a = (xPlus[0] - xMinus[0]) / (2 * h);
        const double b = (yPlus[0] - yMinus[0]) / (2 * h);
        const double c = (xPlus[1] - xMinus[1]) / (2 * h);
        const double e = (yPlus[1] - yMinus[1]) / (2 * h);
        const double determinant = a * e - b * c;
        if (!(std::fabs(determinant) > 1e-300)) {
            return false;
        }
        p[0] -= (e * ex - b * ey) / determinant;
        p[1] -= (a * ey - c * ex) / determinant;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return false;
        }
    }
    // A solution where the radial factor is not positive lies on the far side of the fold, a
    // ray the lens does not send there.
    const Vec2 check = distortBrownConrady(lens, p);
    if (!(std::fabs(check[0] - target[0]) <= ACCEPTED &&
          std::fabs(check[1] - target[1]) <= ACCEPTED) ||
        !(radialFactor(lens, p[0] * p[0] + p[1] * p[1]) > 0)) {
        return false;
    }
    ideal = p;
    return true;
}

// Newton's method on the angle: θd = r_d is solved for θ, and the ideal radius is tan θ.
bool undistortFisheye(const std::vector<double>& k, const Vec2& target, Vec2& ideal) {
    const double radius = std::hypot(target[0], target[1]);
    if (radius == 0) {
        ideal = target;
        return true;
    }
    double theta = radius;
    for (int iteration = 0; iteration < MAX_ITERATIONS; ++iteration) {
        double slope = 0;
        const double error = fisheyeAngle(k, theta, &slope) - radius;
        if (std::fabs(error) <= CONVERGED) {
            break;
        }
        if (!(std::fabs(slope) > 1e-300)) {
            return false;
        }
        theta -= error / slope;
    }
    const double halfPi = 2 * std::atan(1.0);
    if (!(theta >= 0 && theta < halfPi) ||
        !(std::fabs(fisheyeAngle(k, theta, nullptr) - radius) <= ACCEPTED)) {
        return false;
    }
    const double scale = std::tan(theta) / radius;
    ideal = {target[0] * scale, target[1] * scale};
    return true;
}

}  // namespace

bool distortPoint(const Intrinsics& camera, const Vec2& ideal, Vec2& distorted) {
    if (!cameraModelCanProject(camera.model) || !camera.distortionFitsModel()) {
        return false;
    }
    if (isPinhole(camera.model)) {
        distorted = ideal;
    } else if (camera.model == CameraModel::OPENCV_FISHEYE) {
        distorted = distortFisheye(camera.distortion, ideal);
    } else {
        distorted = distortBrownConrady(brownConradyOf(camera), ideal);
    }
    return std::isfinite(distorted[0]) && std::isfinite(distorted[1]);
}

bool undistortPoint(const Intrinsics& camera, const Vec2& distorted, Vec2& ideal) {
    if (!cameraModelCanProject(camera.model) || !camera.distortionFitsModel() ||
        !std::isfinite(distorted[0]) || !std::isfinite(distorted[1])) {
        return false;
    }
    if (isPinhole(camera.model)) {
        ideal = distorted;
        return true;
    }
    if (camera.model == CameraModel::OPENCV_FISHEYE) {
        return undistortFisheye(camera.distortion, distorted, ideal);
    }
    return undistortBrownConrady(brownConradyOf(camera), distorted, ideal);
}

bool projectPoint(const Intrinsics& camera, const Vec3& cameraPoint, Vec2& pixel) {
    if (!(cameraPoint[2] > 0)) {
        return false;
    }
    Vec2 distorted{};
    if (!distortPoint(camera, {cameraPoint[0] / cameraPoint[2], cameraPoint[1] / cameraPoint[2]},
                      distorted)) {
        return false;
    }
    pixel = {camera.fx * distorted[0] + camera.cornerCx(),
             camera.fy * distorted[1] + camera.cornerCy()};
    return true;
}

bool unprojectPixel(const Intrinsics& camera, const Vec2& pixel, Vec2& ideal) {
    if (!(camera.fx != 0 && camera.fy != 0)) {
        return false;
    }
    return undistortPoint(
        camera,
        {(pixel[0] - camera.cornerCx()) / camera.fx, (pixel[1] - camera.cornerCy()) / camera.fy},
        ideal);
}

}  // namespace camview
