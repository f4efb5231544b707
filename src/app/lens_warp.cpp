// The lenses of the main view and the warp grid that draws the pinhole picture through them, on
// the camera-data library's distortion functions.
#include "app/lens_warp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "camview/cameras/distortion.h"

namespace {

// Border points per edge for the pinhole rectangle: finer than the pixels of any window edge.
constexpr int BORDER_SAMPLES = 4096;
// A vertex on the pinhole rectangle's edge counts as inside it despite the last bits.
constexpr double EDGE_TOLERANCE = 1e-9;

// In double precision, as the distortion functions work.
double maxPinholeHalfAngle() { return MAX_PINHOLE_HALF_ANGLE_DEGREES * std::acos(-1.0) / 180; }

// The ideal normalised point that the lens makes into the distorted normalised point.
bool idealPointOf(const Lens& lens, double x, double y, camview::Vec2& ideal) {
    camview::Vec2 lensIdeal{};
    if (!camview::undistortPoint(lens.model, {x / lens.frameUnit, y / lens.frameUnit}, lensIdeal)) {
        return false;
    }
    ideal = {lensIdeal[0] * lens.rayUnit, lensIdeal[1] * lens.rayUnit};
    return true;
}

void extendRect(NormalisedRect& rect, const camview::Vec2& point) {
    rect.left = std::min(rect.left, point[0]);
    rect.right = std::max(rect.right, point[0]);
    rect.top = std::min(rect.top, point[1]);
    rect.bottom = std::max(rect.bottom, point[1]);
}

bool insideRect(const NormalisedRect& rect, const camview::Vec2& point) {
    return point[0] >= rect.left - EDGE_TOLERANCE && point[0] <= rect.right + EDGE_TOLERANCE &&
           point[1] >= rect.top - EDGE_TOLERANCE && point[1] <= rect.bottom + EDGE_TOLERANCE;
}

camview::Intrinsics lensModel(camview::CameraModel model, std::vector<double> coefficients) {
    camview::Intrinsics intrinsics;
    intrinsics.model = model;
    intrinsics.distortion = std::move(coefficients);
    return intrinsics;
}

// A photograph this camera took can be undistorted: it has a size and focal lengths, and a lens
// the library projects through.
bool canUndistort(const camview::Intrinsics& camera) {
    return camera.width != 0 && camera.height != 0 && camera.fx != 0 && camera.fy != 0 &&
           camview::cameraModelCanProject(camera.model) && camera.distortionFitsModel();
}

// Walks the grid's vertices row by row from the top, each placed at its (u, v) of the unit square
// (v down), and lets fill(vertex, u, v) give it what it shows.
template <typename Fill>
void fillWarpGrid(WarpGrid& grid, Fill fill) {
    grid.vertices.resize(WARP_VERTEX_COUNT);
    for (int row = 0; row <= WARP_ROWS; ++row) {
        const double v = static_cast<double>(row) / WARP_ROWS;
        for (int column = 0; column <= WARP_COLUMNS; ++column) {
            const double u = static_cast<double>(column) / WARP_COLUMNS;
            WarpVertex& vertex = grid.vertices[static_cast<std::size_t>(row) * (WARP_COLUMNS + 1) +
                                               static_cast<std::size_t>(column)];
            vertex.x = static_cast<float>(u);
            vertex.y = static_cast<float>(1 - v);
            fill(vertex, u, v);
        }
    }
}

}  // namespace

Lens builtInLens(LensChoice choice, const NormalisedRect& frame) {
    Lens lens;
    if (choice == LensChoice::BARREL || choice == LensChoice::PINCUSHION) {
        lens.model = lensModel(camview::CameraModel::RADIAL,
                               {choice == LensChoice::BARREL ? -0.25 : 0.25, 0});
    } else if (choice == LensChoice::FISHEYE) {
        lens.model = lensModel(camview::CameraModel::OPENCV_FISHEYE, {0, 0, 0, 0});
    }
    fitLensToFrame(choice, frame, lens);
    return lens;
}

void fitLensToFrame(LensChoice choice, const NormalisedRect& frame, Lens& lens) {
    switch (choice) {
        case LensChoice::BARREL:
        case LensChoice::PINCUSHION: {
            const double k1 = choice == LensChoice::BARREL ? -0.25 : 0.25;
            const double x = std::max(-frame.left, frame.right);
            const double y = std::max(-frame.top, frame.bottom);
            // The frame's farthest corner is the image of the ideal radius 1, where a barrel of
            // k1 = -0.25 has not yet folded back.
            lens.frameUnit = std::hypot(x, y) / (1 + k1);
            lens.rayUnit = lens.frameUnit;
            break;
        }
        case LensChoice::FISHEYE:
            lens.frameUnit = std::min(-frame.top, frame.bottom) / maxPinholeHalfAngle();
            lens.rayUnit = 1;
            break;
        case LensChoice::NONE:
        case LensChoice::DATA_CAMERA:
            break;
    }
}

bool dataCameraLens(const camview::Intrinsics& camera, Lens& lens) {
    if (!camview::cameraModelCanProject(camera.model) || !camera.distortionFitsModel()) {
        return false;
    }
    lens.model = lensModel(camera.model, camera.distortion);
    lens.frameUnit = 1;
    lens.rayUnit = 1;
    return true;
}

bool stepLensCoefficient(Lens& lens, std::size_t index, double step) {
    using camview::CameraModel;
    const CameraModel model = lens.model.model;
    const bool hasK1 = model == CameraModel::SIMPLE_RADIAL || model == CameraModel::RADIAL ||
                       model == CameraModel::OPENCV || model == CameraModel::FULL_OPENCV ||
                       model == CameraModel::OPENCV_FISHEYE;
    const bool hasK2 = hasK1 && model != CameraModel::SIMPLE_RADIAL;
    if (index > 1 || !(index == 0 ? hasK1 : hasK2) || lens.model.distortion.size() <= index) {
        return false;
    }
    double& k = lens.model.distortion[index];
    k = std::clamp(k + step, MIN_LENS_COEFFICIENT, MAX_LENS_COEFFICIENT);
    return true;
}

NormalisedRect frameOfProjection(const Matrix4& projection) {
    const double p00 = projection[0];
    const double p02 = projection[8];
    const double p11 = projection[5];
    const double p12 = projection[9];
    return {(-1 + p02) / p00, (1 + p02) / p00, -(1 + p12) / p11, (1 - p12) / p11};
}

Matrix4 projectionOntoRect(const Matrix4& projection, const NormalisedRect& rect) {
    Matrix4 onto = projection;
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    onto[0] = static_cast<float>(2 / width);
    onto[8] = static_cast<float>((rect.right + rect.left) / width);
    onto[5] = static_cast<float>(2 / height);
    onto[9] = static_cast<float>(-(rect.top + rect.bottom) / height);
    return onto;
}

bool pinholeRectFor(const Lens& lens, const NormalisedRect& frame, NormalisedRect& pinhole) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    NormalisedRect rect{inf, -inf, inf, -inf};
    bool anySeen = false;
    camview::Vec2 ideal{};
    for (int i = 0; i <= BORDER_SAMPLES; ++i) {
        const double f = static_cast<double>(i) / BORDER_SAMPLES;
        const double x = frame.left + f * (frame.right - frame.left);
        const double y = frame.top + f * (frame.bottom - frame.top);
        const camview::Vec2 border[4] = {
            {x, frame.top}, {x, frame.bottom}, {frame.left, y}, {frame.right, y}};
        for (const camview::Vec2& point : border) {
            if (idealPointOf(lens, point[0], point[1], ideal)) {
                extendRect(rect, ideal);
                anySeen = true;
            }
        }
    }
    if (!anySeen) {
        return false;
    }
    const double widest = std::tan(maxPinholeHalfAngle());
    pinhole = {std::max(rect.left, -widest), std::min(rect.right, widest),
               std::max(rect.top, -widest), std::min(rect.bottom, widest)};
    return true;
}

bool buildWarpGrid(const Lens& lens, const NormalisedRect& frame, WarpGrid& grid) {
    NormalisedRect pinhole;
    if (!pinholeRectFor(lens, frame, pinhole)) {
        return false;
    }
    grid.pinhole = pinhole;
    camview::Vec2 ideal{};
    fillWarpGrid(grid, [&](WarpVertex& vertex, double u, double v) {
        vertex.seen = idealPointOf(lens, frame.left + u * (frame.right - frame.left),
                                   frame.top + v * (frame.bottom - frame.top), ideal) &&
                      insideRect(pinhole, ideal);
        vertex.s = static_cast<float>((ideal[0] - pinhole.left) / (pinhole.right - pinhole.left));
        vertex.t = static_cast<float>((pinhole.bottom - ideal[1]) / (pinhole.bottom - pinhole.top));
    });
    return true;
}

void buildDistortedGridLines(const Lens& lens, const NormalisedRect& frame,
                             const NormalisedRect& pinhole, std::vector<WarpVertex>& lines) {
    lines.resize(GRID_LINE_POINT_COUNT);
    std::size_t index = 0;
    for (int line = 0; line < GRID_LINE_COUNT; ++line) {
        const bool vertical = line <= GRID_LINE_COLUMNS;
        const double across =
            vertical ? static_cast<double>(line) / GRID_LINE_COLUMNS
                     : static_cast<double>(line - GRID_LINE_COLUMNS - 1) / GRID_LINE_ROWS;
        for (int sample = 0; sample <= GRID_LINE_SAMPLES; ++sample) {
            const double along = static_cast<double>(sample) / GRID_LINE_SAMPLES;
            const double u = vertical ? across : along;
            const double v = vertical ? along : across;
            const camview::Vec2 ideal{
                (pinhole.left + u * (pinhole.right - pinhole.left)) / lens.rayUnit,
                (pinhole.top + v * (pinhole.bottom - pinhole.top)) / lens.rayUnit};
            WarpVertex& point = lines[index++];
            camview::Vec2 distorted{};
            point.seen = camview::distortPoint(lens.model, ideal, distorted);
            point.x = static_cast<float>((distorted[0] * lens.frameUnit - frame.left) /
                                         (frame.right - frame.left));
            point.y = static_cast<float>((frame.bottom - distorted[1] * lens.frameUnit) /
                                         (frame.bottom - frame.top));
        }
    }
}

NormalisedRect cameraPinholeFrame(const camview::Intrinsics& camera) {
    return {-camera.cornerCx() / camera.fx, (camera.width - camera.cornerCx()) / camera.fx,
            -camera.cornerCy() / camera.fy, (camera.height - camera.cornerCy()) / camera.fy};
}

bool buildUndistortGrid(const camview::Intrinsics& camera, const NormalisedRect& area,
                        OutsidePhoto outside, WarpGrid& grid) {
    if (!canUndistort(camera)) {
        return false;
    }
    const double width = camera.width;
    const double height = camera.height;
    grid.pinhole = area;
    fillWarpGrid(grid, [&](WarpVertex& vertex, double u, double v) {
        const camview::Vec3 ray{area.left + u * (area.right - area.left),
                                area.top + v * (area.bottom - area.top), 1};
        camview::Vec2 pixel{};
        const bool projected = camview::projectPoint(camera, ray, pixel);
        const bool inside =
            pixel[0] >= 0 && pixel[0] <= width && pixel[1] >= 0 && pixel[1] <= height;
        vertex.seen = projected && (inside || outside == OutsidePhoto::CLAMP);
        vertex.s = static_cast<float>(std::clamp(pixel[0] / width, 0.0, 1.0));
        vertex.t = static_cast<float>(std::clamp(pixel[1] / height, 0.0, 1.0));
    });
    return true;
}

bool buildUndistortGrid(const camview::Intrinsics& camera, WarpGrid& grid) {
    return canUndistort(camera) &&
           buildUndistortGrid(camera, cameraPinholeFrame(camera), OutsidePhoto::CUT, grid);
}
