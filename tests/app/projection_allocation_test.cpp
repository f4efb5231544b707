// What a frame computes for the projection's views, with every one of them on, takes nothing from
// the heap: the projection, the frustum's rectangles, planes and footprint, the clip-space view
// and every line of the matrices panel.
#include <gtest/gtest.h>

#include "app/camera.h"
#include "app/matrices_panel_text.h"
#include "app/observer.h"
#include "app/projection.h"
#include "app/scene.h"
#include "app/view_settings.h"
#include "camview/math/frustum.h"
#include "camview/math/projection_matrices.h"
#include "support/allocation_counter.h"

namespace {

// The window-free part of one frame's drawing of the frustum, the image plane, the clip-space
// view and the matrices panel; the sum keeps the compiler from dropping the work.
float computeProjectionViews() {
    const Matrix4 projection = mainViewProjection();
    const FrustumPlanes planes = frustumPlanes(projection * viewMatrix);
    const GroundFootprint footprint = groundFootprint(planes, 20);
    const FrustumRectangle nearRectangle =
        frustumRectangle(projection, cameraMatrix, nearDistance(projection));
    const FrustumRectangle farRectangle = frustumRectangle(projection, cameraMatrix, 10);
    const FrustumRectangle imagePlane = frustumRectangle(projection, cameraMatrix, 2);
    const Matrix4 cubeView = clipSpaceViewMatrix(observerMatrix, CLIP_SPACE_VIEW_DISTANCE);
    const Matrix4 warped = cubeView * projection * viewMatrix;
    float sum = static_cast<float>(footprint.count) + nearRectangle.corners[0].x +
                farRectangle.corners[2].y + imagePlane.corners[1].z + warped[5];
    char line[MATRICES_PANEL_LINE_CAPACITY];
    for (int i = 0; i < MATRICES_PANEL_LINE_COUNT; ++i) {
        sum += static_cast<float>(formatMatricesPanelLine(i, line, sizeof line)[0]);
    }
    return sum;
}

TEST(ProjectionAllocationTest, AFrameOfEveryProjectionViewDoesNotAllocate) {
    setWindowSize(1200, 800);
    resetViewSettings();
    resetObserver();
    resetCamera();
    toggleSetting(&ViewSettings::frustumShown);
    toggleSetting(&ViewSettings::clipSpaceShown);
    toggleSetting(&ViewSettings::matricesShown);
    struct Pose {
        float pitch, yaw, roll;
        bool orthographic;
    };
    const Pose poses[] = {
        {0, 0, 0, false}, {25, -40, 15, false}, {-90, 10, 0, true}, {-180, 0, 400, false}};
    float sum = 0;
    for (const Pose& pose : poses) {
        cameraPitch = pose.pitch;
        cameraYaw = pose.yaw;
        cameraRoll = pose.roll;
        updateCamera();
        ProjectionSettings settings;
        settings.orthographic = pose.orthographic;
        setProjectionSettings(settings);
        startCountingAllocations();
        sum += computeProjectionViews();
        EXPECT_EQ(stopCountingAllocations(), 0) << "pitch " << pose.pitch << " yaw " << pose.yaw;
    }
    EXPECT_NE(sum, 0);
    resetViewSettings();
}

}  // namespace
