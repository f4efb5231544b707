// Follows the target or a picked point, and picks points on the grid and the scene along the ray
// of a clicked pixel.
#include "app/followed_point.h"

#include <algorithm>
#include <cmath>

#include "app/camera.h"
#include "app/lens_warp.h"
#include "app/main_view_lens.h"
#include "app/scene.h"
#include "app/shown_layout.h"
#include "app/view_settings.h"
#include "app/world_data.h"
#include "app/world_primitives.h"

namespace {

bool picked = false;
Vector3 pickedPoint;

struct SegmentHit {
    bool found = false;
    float t = 2;  // along the segment, from 0 at its near end to 1 at its far end
};

void keepNearer(SegmentHit& best, float t) {
    if (t >= 0 && t <= 1 && t < best.t) {
        best.found = true;
        best.t = t;
    }
}

void hitGrid(const WindowRay& ray, SegmentHit& best) {
    const float dz = ray.farPoint.z - ray.nearPoint.z;
    if (dz == 0) {
        return;
    }
    const float t = -ray.nearPoint.z / dz;
    const Vector3 point = ray.nearPoint + (ray.farPoint - ray.nearPoint) * t;
    if (std::fabs(point.x) <= GRID_HALF_SIZE && std::fabs(point.y) <= GRID_HALF_SIZE) {
        keepNearer(best, t);
    }
}

// Möller and Trumbore's test: the segment's parameter where it crosses the triangle, either side
// facing it.
void hitTriangle(const WindowRay& ray, const Vector3& a, const Vector3& b, const Vector3& c,
                 SegmentHit& best) {
    const Vector3 direction = ray.farPoint - ray.nearPoint;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 p = direction.cross(ac);
    const float determinant = ab.dot(p);
    if (determinant == 0) {
        return;
    }
    const Vector3 fromA = ray.nearPoint - a;
    const float u = fromA.dot(p) / determinant;
    if (u < 0 || u > 1) {
        return;
    }
    const Vector3 q = fromA.cross(ab);
    const float v = direction.dot(q) / determinant;
    if (v < 0 || u + v > 1) {
        return;
    }
    keepNearer(best, ac.dot(q) / determinant);
}

void hitScene(const WindowRay& ray, SegmentHit& best) {
    if (!hasSceneModel()) {
        return;
    }
    const ObjModel& scene = sceneModelForDrawing();
    const float* vertices = scene.getVertices();
    const Matrix4& toWorld = worldFromDataMatrix();
    const auto vertex = [&](unsigned int index) {
        return toWorld *
               Vector3(vertices[3 * index], vertices[3 * index + 1], vertices[3 * index + 2]);
    };
    for (int group = 0; group < scene.getGroupCount(); ++group) {
        const unsigned int* indices = scene.getIndices(group);
        const int count = scene.getIndexCount(group);
        for (int i = 0; i + 2 < count; i += 3) {
            hitTriangle(ray, vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]),
                        best);
        }
    }
}

// Where the lens shows frame point (x, y), 0 to 1 from the frame's left and bottom: the pinhole
// picture's point (0 to 1 likewise), between the warp grid's four vertices around it; false
// where one of them sees nothing.
bool pinholePointOf(const WarpGrid& grid, float x, float y, float& s, float& t) {
    const float column = x * WARP_COLUMNS;
    const float rowFromTop = (1 - y) * WARP_ROWS;
    const int c = std::clamp(static_cast<int>(column), 0, WARP_COLUMNS - 1);
    const int r = std::clamp(static_cast<int>(rowFromTop), 0, WARP_ROWS - 1);
    const WarpVertex* corners[4] = {&grid.at(c, r), &grid.at(c + 1, r), &grid.at(c, r + 1),
                                    &grid.at(c + 1, r + 1)};
    for (const WarpVertex* corner : corners) {
        if (!corner->seen) {
            return false;
        }
    }
    const float u = column - static_cast<float>(c);
    const float v = rowFromTop - static_cast<float>(r);
    const auto blend = [&](float WarpVertex::*value) {
        const float top = corners[0]->*value + (corners[1]->*value - corners[0]->*value) * u;
        const float bottom = corners[2]->*value + (corners[3]->*value - corners[2]->*value) * u;
        return top + (bottom - top) * v;
    };
    s = blend(&WarpVertex::s);
    t = blend(&WarpVertex::t);
    return true;
}

// The window ray of the main view's pixel centre (x, y), from its lower-left: through the lens
// while one bends the picture, into the pinhole picture it was warped from.
bool mainViewRay(float x, float y, const ViewportTransform& view, WindowRay& ray) {
    const Matrix4 projection = mainViewProjection();
    const WarpGrid* grid = mainViewWarpGrid(projection);
    if (grid == nullptr) {
        ray = unprojectWindowPoint(x, y, viewMatrix, projection, view);
        return true;
    }
    float s = 0;
    float t = 0;
    if (!pinholePointOf(*grid, (x - view.x) / view.width, (y - view.y) / view.height, s, t)) {
        return false;
    }
    ray = unprojectWindowPoint(s, t, viewMatrix, projectionOntoRect(projection, grid->pinhole),
                               {0, 0, 1, 1, 0, 1});
    return true;
}

bool isInside(int x, int row, const ViewportTransform& view) {
    return static_cast<float>(x) >= view.x && static_cast<float>(x) < view.x + view.width &&
           static_cast<float>(row) >= view.y && static_cast<float>(row) < view.y + view.height;
}

ViewportTransform viewportOf(const ScreenRect& view) {
    return {static_cast<float>(view.x),
            static_cast<float>(view.y),
            static_cast<float>(view.width),
            static_cast<float>(view.height),
            0,
            1};
}

}  // namespace

void toggleFollowedPoint() {
    toggleSetting(&ViewSettings::pointFollowed);
    picked = false;
}

Vector3 followedPoint() { return isFollowedPointPicked() ? pickedPoint : cameraTarget; }
bool isFollowedPointPicked() { return picked && viewSettings().pointFollowed; }

ViewportTransform mainViewViewport() {
    const WindowLayout& layout = shownWindowLayout();
    return viewportOf(viewSettings().viewsSwapped ? layout.secondView : layout.firstView);
}

PointThroughSpaces followedPointInMainView() {
    return followPoint(followedPoint(), viewMatrix, mainViewProjection(), mainViewViewport());
}

bool nearestPickedPoint(const WindowRay& ray, Vector3& point) {
    SegmentHit best;
    hitGrid(ray, best);
    hitScene(ray, best);
    if (!best.found) {
        return false;
    }
    point = ray.nearPoint + (ray.farPoint - ray.nearPoint) * best.t;
    return true;
}

bool pickFollowedPointAt(int x, int y) {
    const int row = windowHeight - 1 - y;
    const ViewportTransform view = mainViewViewport();
    const ViewportTransform inset = viewportOf(shownWindowLayout().secondView);
    if (!isInside(x, row, view) || (!viewSettings().viewsSwapped && isInside(x, row, inset))) {
        return false;
    }
    // Through the pixel's centre, as the picture samples it.
    WindowRay ray;
    Vector3 point;
    if (!mainViewRay(static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f, view, ray) ||
        !nearestPickedPoint(ray, point)) {
        return false;
    }
    pickedPoint = point;
    picked = true;
    if (!viewSettings().pointFollowed) {
        toggleSetting(&ViewSettings::pointFollowed);
    }
    return true;
}
