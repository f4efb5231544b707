// Composes every frame from the two views, and draws the main view's crosshair. Each routine sets
// back the fixed state it changed.
#include "app/frame.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/camera.h"
#include "app/camera_model_drawing.h"
#include "app/clip_space_drawing.h"
#include "app/current_layout.h"
#include "app/followed_point_drawing.h"
#include "app/frustum_drawing.h"
#include "app/help_panel.h"
#include "app/lens_drawing.h"
#include "app/main_view_lens.h"
#include "app/matrices_panel.h"
#include "app/observer.h"
#include "app/overlay.h"
#include "app/scene.h"
#include "app/screenshot_capture.h"
#include "app/selected_view_drawing.h"
#include "app/shown_layout.h"
#include "app/view_overlay.h"
#include "app/view_selection.h"
#include "app/view_settings.h"
#include "app/world_drawing.h"
#include "app/world_primitives.h"

namespace {

// The rectangle of the view being drawn, in window pixels from the lower-left corner.
ScreenRect currentView;

constexpr float CROSSHAIR_SIZE = 100;
// Larger than the target marker's 10 pixels, so that the target shows inside its mark.
constexpr float FOLLOWED_POINT_MARK_SIZE = 16;
// The longer side of the image plane's picture in pixels: about as large as the inset shows the
// image plane, so that the picture is drawn for it instead of shrunk from the window's.
constexpr int PICTURE_SIZE = 256;

void setView(const ScreenRect& view) {
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    currentView = view;
}

void clearView(float grey) {
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void loadProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projectionMatrix.get());
}

// The world through the virtual camera, with a crosshair of the given size in pixels; with a
// lens grid, in the wider pinhole picture the grid samples.
void drawCameraPicture(float crosshairSize, const WarpGrid* lensGrid) {
    clearView(0);
    if (isViewSelected()) {
        ScreenRect photo = currentView;
        letterboxSelectedView(photo.x, photo.y, photo.width, photo.height);
        setView(photo);
        drawSelectedViewPhoto(lensGrid);
    }
    selectMainViewProjection();
    loadProjection();
    if (lensGrid != nullptr) {
        glLoadMatrixf(lensPictureProjection(projectionMatrix, *lensGrid).get());
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(viewMatrix.get());

    drawWorldAxes(2.5f, 5);
    drawGridPlane(GRID_HALF_SIZE, 1);
    drawWorldData(viewMatrix, WorldView::MAIN);
    // Under the target marker, which then sits inside it.
    if (viewSettings().pointFollowed) {
        drawFollowedPointMark(FOLLOWED_POINT_MARK_SIZE);
    }
    if (isViewSelected()) {
        drawObservedPoints();
    } else {
        drawTargetMarker(10);
        drawCrosshair(crosshairSize);
    }
}

// The camera's picture, through the main view's lens while one is on: the pinhole picture just
// drawn is warped through it in the rectangle it filled.
void drawPictureThroughMainLens(float crosshairSize) {
    selectMainViewProjection();
    const WarpGrid* lensGrid = mainViewWarpGrid(projectionMatrix);
    drawCameraPicture(crosshairSize, lensGrid);
    if (lensGrid != nullptr) {
        drawPictureThroughLens(*lensGrid, currentView.x, currentView.y, currentView.width,
                               currentView.height);
        if (const std::vector<WarpVertex>* lines = mainViewDistortedGridLines()) {
            drawDistortedGridLines(*lines, currentView.width, currentView.height);
        }
    }
}

void drawCameraView() { drawPictureThroughMainLens(CROSSHAIR_SIZE); }

// The image plane's picture of this frame: the camera's view drawn small into the back buffer's
// lower-left corner and copied into its texture before the frame covers that corner.
void renderImagePlanePicture(const ScreenRect& mainView) {
    const float aspect = static_cast<float>(mainView.width) / static_cast<float>(mainView.height);
    const float longer = static_cast<float>(PICTURE_SIZE);
    int width =
        aspect >= 1 ? PICTURE_SIZE : std::max(1, static_cast<int>(std::lround(longer * aspect)));
    int height =
        aspect >= 1 ? std::max(1, static_cast<int>(std::lround(longer / aspect))) : PICTURE_SIZE;
    width = std::min(width, windowWidth);
    height = std::min(height, windowHeight);
    setView({0, 0, width, height});
    drawPictureThroughMainLens(CROSSHAIR_SIZE * static_cast<float>(height) /
                               static_cast<float>(mainView.height));
    captureMainViewPicture(0, 0, width, height);
}

// The world and the virtual camera from the observer outside.
void drawObserverView() {
    clearView(0.1f);
    selectInsetViewProjection();
    loadProjection();
    glMatrixMode(GL_MODELVIEW);
    if (viewSettings().clipSpaceShown) {
        drawClipSpaceView(projectionMatrix, mainViewProjection());
        return;
    }
    glLoadMatrixf(observerMatrix.get());

    drawWorldAxes(2.5f, 3);
    drawGridPlane(GRID_HALF_SIZE, 1);
    drawWorldData(observerMatrix, WorldView::OBSERVER);
    drawViewRay();
    if (viewSettings().pointFollowed) {
        drawFollowedPointSightLine();
    }
    if (viewSettings().frustumShown) {
        drawFrustum(mainViewProjection());
    }

    // From here on the drawing is in the camera model's own coordinates, at the camera's pose.
    const Matrix4 modelView = observerMatrix * cameraMatrix;
    glLoadMatrixf(modelView.get());
    drawCameraModel();
    drawHardEdges();
    drawCameraAxes(1);
}

}  // namespace

void onDisplay() {
    // The camera has moved since the last frame; a following observer moves with it.
    followCameraAt(cameraPosition);
    const WindowLayout layout = currentWindowLayout();
    setShownWindowLayout(layout);
    const ScreenRect& first = layout.firstView;
    const ScreenRect& second = layout.secondView;
    // "v" swaps the views: the observer's then fills the window and the camera's the inset.
    void (*const drawFirstView)() = viewSettings().viewsSwapped ? drawObserverView : drawCameraView;
    void (*const drawSecondView)() =
        viewSettings().viewsSwapped ? drawCameraView : drawObserverView;
    if (viewSettings().frustumShown && !viewSettings().clipSpaceShown) {
        renderImagePlanePicture(viewSettings().viewsSwapped ? second : first);
    }
    setView(first);
    drawFirstView();
    setView(second);
    drawSecondView();
    // The overlay goes over both views, in window pixels.
    setView({0, 0, windowWidth, windowHeight});
    drawHud();
    drawViewOverlay(layout.viewOverlay);
    if (layout.matricesPanelLines > 0) {
        drawMatricesPanel(layout.matricesPanel, layout.matricesPanelLines);
    }
    if (viewSettings().helpShown) {
        drawHelpPanel(layout.help);
    }
    saveRequestedScreenshot();
    drawScreenshotNotice();
    glutSwapBuffers();
}

void drawCrosshair(float size) {
    pushScreenMatrices(currentView.width, currentView.height);

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 0);
    const float cx = 0.5f * static_cast<float>(currentView.width);
    const float cy = 0.5f * static_cast<float>(currentView.height);
    const float h = 0.5f * size;
    glBegin(GL_LINES);
    glVertex2f(cx, cy - h);
    glVertex2f(cx, cy + h);
    glVertex2f(cx - h, cy);
    glVertex2f(cx + h, cy);
    glEnd();

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    popScreenMatrices();
}
