// The views' frustum corners, up marks and observations, from the camera-data library's model.
#include "app/view_glyphs.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "camview/cameras/distortion.h"

namespace {

// The frustums' depth is this fraction of the diagonal of the box of the views' centres and the
// points; 1 when they have no extent.
constexpr double FRUSTUM_DEPTH_FRACTION = 0.06;
// The up mark stands this fraction of the image's height above its top edge.
constexpr double UP_MARK_HEIGHT = 0.15;

// Rᵀv for the row-major rotation: a camera direction in world coordinates.
camview::Vec3 toWorld(const camview::Mat3& r, const camview::Vec3& v) {
    return {r[0] * v[0] + r[3] * v[1] + r[6] * v[2], r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
            r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}

Vector3 toVector(const camview::Vec3& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// The camera direction of pixel (u, v) at depth 1, in OpenCV axes.
camview::Vec3 pixelRay(const camview::Intrinsics& camera, double u, double v) {
    return {(u - camera.cornerCx()) / camera.fx, (v - camera.cornerCy()) / camera.fy, 1};
}

void placeCorners(const camview::View& view, const camview::Intrinsics& camera, ViewGlyph& glyph) {
    const double width = camera.width > 0 ? camera.width : 2 * camera.cornerCx();
    const double height = camera.height > 0 ? camera.height : 2 * camera.cornerCy();
    const double pixels[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    for (int i = 0; i < 4; ++i) {
        glyph.corners[i] =
            toVector(toWorld(view.rotation, pixelRay(camera, pixels[i][0], pixels[i][1])));
    }
    glyph.upMark =
        toVector(toWorld(view.rotation, pixelRay(camera, width / 2, -UP_MARK_HEIGHT * height)));
    glyph.centre = toVector(view.centre());
}

double diagonal(const std::vector<camview::Vec3>& points) {
    if (points.empty()) {
        return 0;
    }
    camview::Vec3 low = points[0];
    camview::Vec3 high = points[0];
    for (const camview::Vec3& p : points) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) +
                     (high[1] - low[1]) * (high[1] - low[1]) +
                     (high[2] - low[2]) * (high[2] - low[2]));
}

float frustumDepthFor(const camview::CameraData& data) {
    std::vector<camview::Vec3> places;
    for (const camview::View& view : data.getViews()) {
        places.push_back(view.centre());
    }
    for (const camview::Point& point : data.getPoints()) {
        places.push_back(point.position);
    }
    const double extent = diagonal(places);
    return extent > 0 && std::isfinite(extent) ? static_cast<float>(FRUSTUM_DEPTH_FRACTION * extent)
                                               : 1.0f;
}

void addObservations(const camview::CameraData& data,
                     const std::unordered_map<std::uint64_t, std::size_t>& pointIndex,
                     const camview::View& view, ViewGlyph& glyph,
                     std::vector<unsigned int>& observed) {
    glyph.observedOffset = observed.size();
    const camview::Intrinsics& camera = data.cameraOf(view);
    const std::vector<camview::Keypoint>& keypoints = data.get().keypoints;
    double sum = 0;
    std::size_t measured = 0;
    for (std::size_t k = view.keypointOffset; k < view.keypointOffset + view.keypointCount; ++k) {
        const camview::Keypoint& keypoint = keypoints[k];
        const auto found = pointIndex.find(keypoint.point);
        if (keypoint.point == camview::Keypoint::NO_POINT || found == pointIndex.end()) {
            continue;
        }
        observed.push_back(static_cast<unsigned int>(found->second));
        double u = 0;
        double v = 0;
        if (projectThroughLens(view, camera, data.getPoints()[found->second].position, u, v)) {
            const double error = std::hypot(u - keypoint.x, v - keypoint.y);
            sum += error;
            glyph.largestError = std::max(glyph.largestError, error);
            ++measured;
        }
    }
    glyph.observedCount = observed.size() - glyph.observedOffset;
    glyph.meanError = measured > 0 ? sum / static_cast<double>(measured) : 0;
}

}  // namespace

bool projectThroughLens(const camview::View& view, const camview::Intrinsics& camera,
                        const camview::Vec3& point, double& u, double& v) {
    if (!camview::cameraModelCanProject(camera.model)) {
        return projectToPixel(view, camera, point, u, v);
    }
    const camview::Mat3& r = view.rotation;
    camview::Vec3 p{};
    for (std::size_t row = 0; row < 3; ++row) {
        p[row] = r[3 * row] * point[0] + r[3 * row + 1] * point[1] + r[3 * row + 2] * point[2] +
                 view.translation[row];
    }
    camview::Vec2 pixel{};
    if (p[2] <= 0 || !camview::projectPoint(camera, p, pixel)) {
        return false;
    }
    u = pixel[0];
    v = pixel[1];
    return true;
}

bool projectToPixel(const camview::View& view, const camview::Intrinsics& camera,
                    const camview::Vec3& point, double& u, double& v) {
    const camview::Mat3& r = view.rotation;
    double p[3];
    for (int row = 0; row < 3; ++row) {
        p[row] = r[3 * row] * point[0] + r[3 * row + 1] * point[1] + r[3 * row + 2] * point[2] +
                 view.translation[static_cast<std::size_t>(row)];
    }
    if (p[2] <= 0) {
        return false;
    }
    u = camera.fx * p[0] / p[2] + camera.cornerCx();
    v = camera.fy * p[1] / p[2] + camera.cornerCy();
    return true;
}

ViewGlyphs buildViewGlyphs(const camview::CameraData& data) {
    ViewGlyphs glyphs;
    std::unordered_map<std::uint64_t, std::size_t> pointIndex;
    for (std::size_t i = 0; i < data.getPoints().size(); ++i) {
        pointIndex.emplace(data.getPoints()[i].id, i);
    }
    glyphs.views.resize(data.getViews().size());
    for (std::size_t i = 0; i < data.getViews().size(); ++i) {
        const camview::View& view = data.getViews()[i];
        placeCorners(view, data.cameraOf(view), glyphs.views[i]);
        addObservations(data, pointIndex, view, glyphs.views[i], glyphs.observed);
    }
    glyphs.frustumDepth = frustumDepthFor(data);
    glyphs.nameOrder.resize(data.getViews().size());
    for (std::size_t i = 0; i < glyphs.nameOrder.size(); ++i) {
        glyphs.nameOrder[i] = i;
    }
    std::stable_sort(glyphs.nameOrder.begin(), glyphs.nameOrder.end(),
                     [&](std::size_t a, std::size_t b) {
                         return data.getViews()[a].name < data.getViews()[b].name;
                     });
    return glyphs;
}
