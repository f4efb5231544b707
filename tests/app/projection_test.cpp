// The main view's projection without a window: the settings' steps and limits, the matrices of
// both projections, the frustum's cross-sections against the inverse projection, its six planes
// and its footprint on the ground for cameras looking down, at the horizon and up.
#include "app/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/camera.h"
#include "camview/math/frustum.h"
#include "camview/math/projection_matrices.h"

namespace {

struct Vector4 {
    float x, y, z, w;
};

// The inverse of a float matrix, in double precision by Gauss-Jordan elimination with partial
// pivoting, so that the reference stays exact to float precision where the float inversion of a
// projection with far / near = 20000 would not.
struct InverseMatrix {
    double m[16];

    explicit InverseMatrix(const Matrix4& matrix) {
        double a[4][8];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                a[r][c] = matrix[4 * c + r];
                a[r][4 + c] = r == c ? 1 : 0;
            }
        }
        for (int c = 0; c < 4; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 4; ++r) {
                pivot = std::fabs(a[r][c]) > std::fabs(a[pivot][c]) ? r : pivot;
            }
            std::swap(a[c], a[pivot]);
            const double k = a[c][c];
            for (double& e : a[c]) {
                e /= k;
            }
            for (int r = 0; r < 4; ++r) {
                const double f = a[r][c];
                for (int e = 0; e < 8 && r != c; ++e) {
                    a[r][e] -= f * a[c][e];
                }
            }
        }
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                m[4 * c + r] = a[r][4 + c];
            }
        }
    }

    // The point (x, y, z, 1) transformed and divided by its w.
    Vector3 unproject(double x, double y, double z) const {
        double out[4];
        for (int r = 0; r < 4; ++r) {
            out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
        }
        return Vector3(static_cast<float>(out[0] / out[3]), static_cast<float>(out[1] / out[3]),
                       static_cast<float>(out[2] / out[3]));
    }
};

Vector4 transform(const Matrix4& m, const Vector4& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// The point of clip space (x, y, z, w), divided by w.
Vector3 homogeneousPoint(const Vector4& v) { return {v.x / v.w, v.y / v.w, v.z / v.w}; }

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct Case {
    std::string name;
    ProjectionSettings settings;
    float aspect;
};

// Fields of view from the narrowest to the widest, with near planes at both limits and the
// default, for tall, wide and the window's aspects, each perspective and orthographic.
std::vector<Case> projectionCases() {
    std::vector<Case> cases;
    for (const bool orthographic : {false, true}) {
        for (const float fov : {10.0f, 45.0f, 100.0f, 150.0f}) {
            for (const float nearZ : {0.05f, 1.0f, 10.0f}) {
                for (const float aspect : {0.5f, 1.5f, 2.4f}) {
                    const std::string name =
                        std::string(orthographic ? "orthographic" : "perspective") + " fov " +
                        std::to_string(fov) + " near " + std::to_string(nearZ) + " aspect " +
                        std::to_string(aspect);
                    cases.push_back({name, {orthographic, fov, nearZ}, aspect});
                }
            }
        }
    }
    return cases;
}

constexpr float TARGET_DISTANCE = 10;

TEST(ProjectionSettingsTest, StepsStopAtTheirLimits) {
    struct Row {
        const char* name;
        float (*step)(float);
        float from;
        float to;
    };
    const Row rows[] = {
        {"narrower from the default", narrowedFieldOfView, 100, 95},
        {"wider from the default", widenedFieldOfView, 100, 105},
        {"narrower at the limit", narrowedFieldOfView, 10, 10},
        {"narrower just above the limit", narrowedFieldOfView, 12, 10},
        {"wider at the limit", widenedFieldOfView, 150, 150},
        {"wider just below the limit", widenedFieldOfView, 148, 150},
        {"near plane nearer from the default", nearerNearPlane, 1, 0.8f},
        {"near plane farther from the default", fartherNearPlane, 1, 1.25f},
        {"near plane nearer at the limit", nearerNearPlane, 0.05f, 0.05f},
        {"near plane nearer just above the limit", nearerNearPlane, 0.06f, 0.05f},
        {"near plane farther at the limit", fartherNearPlane, 10, 10},
        {"near plane farther just below the limit", fartherNearPlane, 9.3132257f, 10},
        {"far plane nearer from the default", nearerFarPlane, 1000, 500},
        {"far plane farther from the default", fartherFarPlane, 1000, 2000},
        {"far plane nearer at the limit", nearerFarPlane, 12.5f, 12.5f},
        {"far plane nearer just above the limit", nearerFarPlane, 15.625f, 12.5f},
        {"far plane farther at the limit", fartherFarPlane, 16000, 16000},
        {"far plane farther just below the limit", fartherFarPlane, 10000, 16000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.step(row.from), row.to) << row.name;
    }
}

TEST(ProjectionSettingsTest, RepeatedStepsHoldAtTheLimits) {
    ProjectionSettings s;
    for (int i = 0; i < 40; ++i) {
        s.fovYDegrees = widenedFieldOfView(s.fovYDegrees);
        s.nearZ = fartherNearPlane(s.nearZ);
    }
    EXPECT_EQ(s.fovYDegrees, MAX_FIELD_OF_VIEW);
    EXPECT_EQ(s.nearZ, MAX_NEAR_PLANE);
    for (int i = 0; i < 80; ++i) {
        s.fovYDegrees = narrowedFieldOfView(s.fovYDegrees);
        s.nearZ = nearerNearPlane(s.nearZ);
    }
    EXPECT_EQ(s.fovYDegrees, MIN_FIELD_OF_VIEW);
    EXPECT_EQ(s.nearZ, MIN_NEAR_PLANE);
}

TEST(ProjectionMatrixTest, DefaultSettingsGiveTheDefaultPerspectiveBitForBit) {
    for (const float aspect : {1.5f, 0.75f, 900.0f / 600.0f, 1.0f / 3.0f}) {
        const Matrix4 p = projectionMatrixFor(ProjectionSettings(), aspect, TARGET_DISTANCE);
        const Matrix4 perspective = perspectiveMatrix(100, aspect, 1, 1000);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(p[i], perspective[i]) << "aspect " << aspect << ", element " << i;
        }
    }
}

// The far plane's keys move the matrix's far plane, in both projections.
TEST(ProjectionMatrixTest, TheFarPlaneReadsBackFromTheMatrix) {
    for (const bool orthographic : {false, true}) {
        for (const float farZ : {MIN_FAR_PLANE, 15.625f, 500.0f, MAX_FAR_PLANE}) {
            ProjectionSettings settings;
            settings.orthographic = orthographic;
            settings.farZ = farZ;
            const Matrix4 p = projectionMatrixFor(settings, 1.5f, TARGET_DISTANCE);
            EXPECT_NEAR(farDistance(p), farZ, 1e-3f * farZ) << orthographic << " " << farZ;
            EXPECT_NEAR(nearDistance(p), 1, 1e-3f) << orthographic << " " << farZ;
        }
    }
}

TEST(ProjectionMatrixTest, NearAndFarReadBackFromTheMatrix) {
    for (const Case& c : projectionCases()) {
        const Matrix4 p = projectionMatrixFor(c.settings, c.aspect, TARGET_DISTANCE);
        EXPECT_EQ(isPerspective(p), !c.settings.orthographic) << c.name;
        EXPECT_NEAR(nearDistance(p), c.settings.nearZ, 1e-3f * c.settings.nearZ) << c.name;
        EXPECT_NEAR(farDistance(p), MAIN_FAR_Z, 0.5f) << c.name;
    }
}

// The cross-section's corners at the near plane, at the target and at the far plane are the
// inverse projection of the clip-space cube's corners (x and y at -1 and 1) at those depths.
TEST(FrustumShapeTest, CornersAreTheInverseProjectionOfTheCubesCorners) {
    const float sx[4] = {-1, 1, 1, -1};
    const float sy[4] = {-1, -1, 1, 1};
    for (const Case& c : projectionCases()) {
        const Matrix4 p = projectionMatrixFor(c.settings, c.aspect, TARGET_DISTANCE);
        const InverseMatrix inverse(p);
        // The clip-space depths -1 and 1 of the near and far planes, and that of the target.
        const double targetDepth = homogeneousPoint(transform(p, {0, 0, -TARGET_DISTANCE, 1})).z;
        const double depths[3] = {-1, targetDepth, 1};
        const float distances[3] = {nearDistance(p), TARGET_DISTANCE, farDistance(p)};
        for (int d = 0; d < 3; ++d) {
            const float distance = distances[d];
            const FrustumRectangle rectangle = frustumRectangle(p, Matrix4(), distance);
            for (int i = 0; i < 4; ++i) {
                const Vector3 expected = inverse.unproject(sx[i], sy[i], depths[d]);
                const float tolerance = 1e-5f * (1 + expected.length());
                expectNear(rectangle.corners[i], expected, tolerance,
                           c.name + " distance " + std::to_string(distance) + " corner " +
                               std::to_string(i));
            }
        }
    }
}

class FrustumTest : public ::testing::Test {
  protected:
    void SetUp() override { resetCamera(); }
    void TearDown() override { resetCamera(); }
};

TEST_F(FrustumTest, CornersFollowTheCamerasPose) {
    cameraPosition = {3, -2, 7};
    cameraPitch = 25;
    cameraYaw = -40;
    cameraRoll = 15;
    updateCamera();
    const Matrix4 p = projectionMatrixFor(ProjectionSettings(), 1.5f, TARGET_DISTANCE);
    const FrustumRectangle eye = frustumRectangle(p, Matrix4(), TARGET_DISTANCE);
    const FrustumRectangle world = frustumRectangle(p, cameraMatrix, TARGET_DISTANCE);
    for (int i = 0; i < 4; ++i) {
        expectNear(viewMatrix * world.corners[i], eye.corners[i], 1e-4f,
                   "corner " + std::to_string(i));
    }
    // The rectangle at the target's distance is centred on the target.
    const Vector3 centre =
        (world.corners[0] + world.corners[1] + world.corners[2] + world.corners[3]) * 0.25f;
    expectNear(centre, cameraTarget, 1e-4f, "centre");
}

TEST(FrustumShapeTest, OrthographicBoxMatchesThePerspectiveFrustumAtTheTarget) {
    for (const Case& c : projectionCases()) {
        if (!c.settings.orthographic) {
            continue;
        }
        ProjectionSettings perspective = c.settings;
        perspective.orthographic = false;
        const Matrix4 box = projectionMatrixFor(c.settings, c.aspect, TARGET_DISTANCE);
        const Matrix4 frustum = projectionMatrixFor(perspective, c.aspect, TARGET_DISTANCE);
        const Vector2 atTarget = frustumHalfSize(frustum, TARGET_DISTANCE);
        for (const float distance : {c.settings.nearZ, TARGET_DISTANCE, MAIN_FAR_Z}) {
            const Vector2 half = frustumHalfSize(box, distance);
            EXPECT_NEAR(half.x, atTarget.x, 1e-5f * atTarget.x) << c.name << " at " << distance;
            EXPECT_NEAR(half.y, atTarget.y, 1e-5f * atTarget.y) << c.name << " at " << distance;
        }
        EXPECT_NEAR(atTarget.y, TARGET_DISTANCE * std::tan(c.settings.fovYDegrees / 2 * DEG_TO_RAD),
                    1e-5f * atTarget.y)
            << c.name;
        EXPECT_NEAR(atTarget.x, atTarget.y * c.aspect, 1e-5f * atTarget.x) << c.name;
    }
}

// Each corner of the near and far rectangles lies on three of the six planes (one end plane and
// two sides) and inside the other three; a point on the line of sight beyond the farthest near
// plane lies inside all six.
TEST_F(FrustumTest, PlanesContainTheCorners) {
    struct Pose {
        const char* name;
        Vector3 position;
        float pitch, yaw, roll;
    };
    const Pose poses[] = {
        {"home", {0, 0, 10}, 0, 0, 0},
        {"turned", {0, 0, 10}, 30, -45, 0},
        {"moved, turned and rolled", {4, -3, 6}, -20, 70, 33},
    };
    // Which planes (left, right, bottom, top) each corner of a rectangle lies on.
    const int sides[4][2] = {{0, 2}, {1, 2}, {1, 3}, {0, 3}};
    for (const Pose& pose : poses) {
        cameraPosition = pose.position;
        cameraPitch = pose.pitch;
        cameraYaw = pose.yaw;
        cameraRoll = pose.roll;
        updateCamera();
        for (const Case& c : projectionCases()) {
            const std::string name = std::string(pose.name) + ", " + c.name;
            const Matrix4 p = projectionMatrixFor(c.settings, c.aspect, TARGET_DISTANCE);
            const FrustumPlanes frustum = frustumPlanes(p * viewMatrix);
            const Vector3 inside = cameraPosition + cameraForward() * 20;
            for (const Plane& plane : frustum.planes) {
                EXPECT_NEAR(plane.getNormal().length(), 1, 1e-5f) << name;
                EXPECT_GT(plane.signedDistance(inside), 0) << name;
            }
            const float ends[2] = {nearDistance(p), farDistance(p)};
            for (int end = 0; end < 2; ++end) {
                const FrustumRectangle rectangle = frustumRectangle(p, cameraMatrix, ends[end]);
                for (int i = 0; i < 4; ++i) {
                    const Vector3& corner = rectangle.corners[i];
                    // The far plane's depth in clip space differs from the near plane's by a
                    // share of about near / far of w: its position carries far / near times the
                    // rounding of the other planes.
                    const float rounding = 2e-5f * (cameraPosition - corner).length() + 1e-4f;
                    const float farRounding = rounding * farDistance(p) / nearDistance(p);
                    for (int k = 0; k < FRUSTUM_PLANE_COUNT; ++k) {
                        const bool onPlane = k == 4 + end || k == sides[i][0] || k == sides[i][1];
                        const float distance = frustum.planes[k].signedDistance(corner);
                        const std::string what = name + ", end " + std::to_string(end) +
                                                 " corner " + std::to_string(i) + " plane " +
                                                 std::to_string(k);
                        const float tolerance = k == 5 ? farRounding : rounding;
                        if (onPlane) {
                            EXPECT_NEAR(distance, 0, tolerance) << what;
                        } else {
                            EXPECT_GT(distance, -tolerance) << what;
                        }
                    }
                }
            }
        }
    }
}

class FootprintTest : public ::testing::Test {
  protected:
    void SetUp() override { resetCamera(); }
    void TearDown() override { resetCamera(); }

    static GroundFootprint footprintFor(float pitch, float yaw, float halfSize,
                                        const ProjectionSettings& settings = {}) {
        cameraPitch = pitch;
        cameraYaw = yaw;
        updateCamera();
        const Matrix4 p = projectionMatrixFor(settings, 1.5f, TARGET_DISTANCE);
        return groundFootprint(frustumPlanes(p * viewMatrix), halfSize);
    }
};

// Every corner lies on the ground, in the square and inside the frustum, and the polygon turns
// counter-clockwise seen from above at every corner.
void expectConvexFootprint(const GroundFootprint& footprint, float halfSize,
                           const std::string& name) {
    ASSERT_GE(footprint.count, 3) << name;
    const Matrix4 p = projectionMatrixFor(ProjectionSettings(), 1.5f, TARGET_DISTANCE);
    const FrustumPlanes frustum = frustumPlanes(p * viewMatrix);
    for (int i = 0; i < footprint.count; ++i) {
        const Vector3& a = footprint.corners[i];
        const Vector3& b = footprint.corners[(i + 1) % footprint.count];
        const Vector3& c = footprint.corners[(i + 2) % footprint.count];
        EXPECT_EQ(a.z, 0) << name << " corner " << i;
        EXPECT_LE(std::fabs(a.x), halfSize) << name << " corner " << i;
        EXPECT_LE(std::fabs(a.y), halfSize) << name << " corner " << i;
        for (const Plane& plane : frustum.planes) {
            EXPECT_GT(plane.signedDistance(a), -1e-3f) << name << " corner " << i;
        }
        EXPECT_GE((b - a).cross(c - b).z, -1e-3f) << name << " corner " << i;
    }
}

TEST_F(FootprintTest, StraightDownIsTheRectangleAtTheTargetsDistance) {
    const float halfHeight = TARGET_DISTANCE * std::tan(50 * DEG_TO_RAD);
    const float halfWidth = halfHeight * 1.5f;
    const GroundFootprint footprint = footprintFor(0, 0, 20);
    ASSERT_EQ(footprint.count, 4);
    const Vector3 expected[4] = {{-halfWidth, -halfHeight, 0},
                                 {halfWidth, -halfHeight, 0},
                                 {halfWidth, halfHeight, 0},
                                 {-halfWidth, halfHeight, 0}};
    for (const Vector3& corner : expected) {
        bool found = false;
        for (int i = 0; i < footprint.count; ++i) {
            found = found || (footprint.corners[i] - corner).length() < 1e-3f;
        }
        EXPECT_TRUE(found) << "corner " << corner.x << ", " << corner.y;
    }
    expectConvexFootprint(footprint, 20, "straight down");
}

TEST_F(FootprintTest, AWideFieldOfViewIsCutByTheGridsSquare) {
    ProjectionSettings wide;
    wide.fovYDegrees = 150;
    const GroundFootprint footprint = footprintFor(0, 0, 20, wide);
    // The whole square is in view.
    ASSERT_EQ(footprint.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::fabs(footprint.corners[i].x), 20, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(footprint.corners[i].y), 20, 1e-4f) << i;
    }
}

TEST_F(FootprintTest, AtTheHorizonTheFarPlaneCutsALargeGround) {
    // Pitch -90 turns the camera from looking down to looking along +y, level with the ground.
    const GroundFootprint footprint = footprintFor(-90, 0, 5000);
    expectConvexFootprint(footprint, 5000, "horizon");
    ASSERT_EQ(footprint.count, 4);
    float nearest = 1e9f;
    float farthest = -1e9f;
    for (int i = 0; i < footprint.count; ++i) {
        nearest = std::fmin(nearest, footprint.corners[i].y);
        farthest = std::fmax(farthest, footprint.corners[i].y);
    }
    // The lower side plane meets the ground 10 / tan 50 ahead; the far plane 1000 ahead.
    EXPECT_NEAR(nearest, TARGET_DISTANCE / std::tan(50 * DEG_TO_RAD), 1e-2f);
    EXPECT_NEAR(farthest, MAIN_FAR_Z, 1);
}

TEST_F(FootprintTest, AtTheHorizonTheGridsEdgeCutsTheGrid) {
    const GroundFootprint footprint = footprintFor(-90, 0, 20);
    expectConvexFootprint(footprint, 20, "horizon on the grid");
    float farthest = -1e9f;
    for (int i = 0; i < footprint.count; ++i) {
        farthest = std::fmax(farthest, footprint.corners[i].y);
    }
    EXPECT_NEAR(farthest, 20, 1e-4f);
}

TEST_F(FootprintTest, LookingUpSeesNoGround) {
    ProjectionSettings narrow;
    narrow.fovYDegrees = 60;
    EXPECT_EQ(footprintFor(-180, 0, 20).count, 0);
    EXPECT_EQ(footprintFor(-180, 0, 5000).count, 0);
    EXPECT_EQ(footprintFor(-160, 0, 5000, narrow).count, 0);
}

TEST_F(FootprintTest, TurnedCamerasGiveConvexPolygons) {
    struct Row {
        const char* name;
        float pitch, yaw;
        int minCorners;
    };
    const Row rows[] = {
        {"looking down and right", 30, -45, 3},
        {"looking left, below the horizon", -60, 60, 3},
        {"turned so the frustum cuts the square's corners", 10, -30, 5},
    };
    for (const Row& row : rows) {
        const GroundFootprint footprint = footprintFor(row.pitch, row.yaw, 20);
        expectConvexFootprint(footprint, 20, row.name);
        EXPECT_GE(footprint.count, row.minCorners) << row.name;
    }
}

}  // namespace

namespace {

// The clip-space cube, seen through the inset's projection from the observer's direction, fills
// most of the inset without leaving it, and its near face lies on the observer's side.
TEST(ClipSpaceViewTest, TheCubeFillsMostOfTheInset) {
    Matrix4 observer;
    observer.translate(2, 3, 0).rotateY(-35).rotateX(30).translate(0, 0, -15);
    const Matrix4 view = clipSpaceViewMatrix(observer, CLIP_SPACE_VIEW_DISTANCE);
    const Matrix4 toInset = perspectiveMatrix(60, 1.6f, 1, 1000) * view;
    float lowest = 1, highest = -1, leftmost = 1, rightmost = -1;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 c{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                        corner & 4 ? 1.0f : -1.0f, 1};
        const Vector3 p = homogeneousPoint(transform(toInset, c));
        leftmost = std::min(leftmost, p.x);
        rightmost = std::max(rightmost, p.x);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_GT(lowest, -1);
    EXPECT_LT(highest, 1);
    EXPECT_GT(leftmost, -1);
    EXPECT_LT(rightmost, 1);
    EXPECT_GT(highest - lowest, 1.5f) << "the cube fills most of the inset's height";

    // The observer looks at the cube's centre; the near face's centre (depth -1) is nearer.
    const Vector3 centre = view * Vector3(0, 0, 0);
    EXPECT_NEAR(centre.x, 0, 1e-6f);
    EXPECT_NEAR(centre.y, 0, 1e-6f);
    EXPECT_NEAR(centre.z, -CLIP_SPACE_VIEW_DISTANCE, 1e-6f);
    EXPECT_GT((view * Vector3(0, 0, -1)).z, (view * Vector3(0, 0, 1)).z);
}

}  // namespace
