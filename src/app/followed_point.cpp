// Follows the target or a picked point, and picks points on the grid and the scene along the ray
// of a clicked pixel.
#include "app/followed_point.h"

#include <cmath>

#include "app/camera.h"
#include "app/scene.h"
#include "app/view_settings.h"
#include "app/world_data.h"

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

bool isInside(int x, int row, const ViewportTransform& view) {
    return static_cast<float>(x) >= view.x && static_cast<float>(x) < view.x + view.width &&
           static_cast<float>(row) >= view.y && static_cast<float>(row) < view.y + view.height;
}

}  // namespace

void toggleFollowedPoint() {
    toggleSetting(&ViewSettings::pointFollowed);
    picked = false;
}

Vector3 followedPoint() { return isFollowedPointPicked() ? pickedPoint : cameraTarget; }
bool isFollowedPointPicked() { return picked && viewSettings().pointFollowed; }

ViewportTransform mainViewViewport() {
    if (viewSettings().viewsSwapped) {
        return {INSET_X, INSET_Y, INSET_WIDTH, INSET_HEIGHT, 0, 1};
    }
    return {0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0, 1};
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
    const ViewportTransform inset{INSET_X, INSET_Y, INSET_WIDTH, INSET_HEIGHT, 0, 1};
    if (!isInside(x, row, view) || (!viewSettings().viewsSwapped && isInside(x, row, inset))) {
        return false;
    }
    // Through the pixel's centre, as the picture samples it.
    const WindowRay ray =
        unprojectWindowPoint(static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f,
                             viewMatrix, mainViewProjection(), view);
    Vector3 point;
    if (!nearestPickedPoint(ray, point)) {
        return false;
    }
    pickedPoint = point;
    picked = true;
    if (!viewSettings().pointFollowed) {
        toggleSetting(&ViewSettings::pointFollowed);
    }
    return true;
}
