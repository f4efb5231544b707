// Draws the main view's frustum in the inset, and keeps the texture that carries the main view's
// picture from the main view to the frustum's image plane.
#include "app/frustum_drawing.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/camera.h"
#include "app/gl_vertex.h"
#include "app/image_plane.h"
#include "app/lens_drawing.h"
#include "app/main_view_lens.h"
#include "app/picture_texture.h"
#include "app/world_primitives.h"
#include "camview/math/frustum.h"
#include "camview/math/projection_matrices.h"

namespace {

// Magenta: no other object of either view has this colour.
constexpr float FRUSTUM_COLOUR[3] = {1, 0, 1};
constexpr float FOOTPRINT_ALPHA = 0.25f;
constexpr float PICTURE_ALPHA = 0.5f;
// The farthest far plane whose rectangle is drawn: beyond it the rectangle would lie far
// outside the observer's view.
constexpr float FAR_END_REACH = 125;
// Half the arm of the cross at the target, in world units.
constexpr float TARGET_CROSS_HALF_SIZE = 0.6f;
constexpr float FRUSTUM_LINE_WIDTH = 2;
// The image plane stands this far ahead of the eye, or on the near plane when that is farther.
constexpr float IMAGE_PLANE_DISTANCE = 2;

// The main view's picture, copied before the frame for the image plane.
PictureTexture picture;

void drawRectangle(const FrustumRectangle& rectangle) {
    glBegin(GL_LINE_LOOP);
    for (const Vector3& corner : rectangle.corners) {
        vertex(corner);
    }
    glEnd();
}

void drawFootprint(const Matrix4& projection) {
    const GroundFootprint footprint =
        groundFootprint(frustumPlanes(projection * viewMatrix), GRID_HALF_SIZE);
    glColor4f(FRUSTUM_COLOUR[0], FRUSTUM_COLOUR[1], FRUSTUM_COLOUR[2], FOOTPRINT_ALPHA);
    // Translucent: it tints the grid lines under it and hides nothing drawn later.
    glDepthMask(GL_FALSE);
    glBegin(GL_POLYGON);
    for (int i = 0; i < footprint.count; ++i) {
        vertex(footprint.corners[i]);
    }
    glEnd();
    glDepthMask(GL_TRUE);
}

// The picture as the user sees it: its lower-left corner on the rectangle's lower-left corner
// as the camera sees it.
void drawImagePlane(const Matrix4& projection) {
    if (picture.name == 0) {
        return;
    }
    const FrustumRectangle plane =
        imagePlaneRectangle(projection, cameraMatrix, IMAGE_PLANE_DISTANCE, IMAGE_PLANE_MAX_SIDE);
    const float s = picture.sShare();
    const float t = picture.tShare();
    const float texCoords[4][2] = {{0, 0}, {s, 0}, {s, t}, {0, t}};

    // Half transparent, so that a picture as large as the view leaves what lies behind it in
    // sight: the RGB texture modulates white at the picture's alpha. It writes no depth, so that
    // the footprint and the grid behind it, even in its own plane, still show through.
    glColor4f(1, 1, 1, PICTURE_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2fv(texCoords[i]);
        vertex(plane.corners[i]);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    // A thin frame sets the picture apart from the grid behind it.
    glColor3fv(FRUSTUM_COLOUR);
    glLineWidth(1);
    drawRectangle(plane);
}

// The far plane lies beyond the target and within the observer's reach.
bool farEndInReach(const Matrix4& projection) {
    const float farPlane = farDistance(projection);
    return farPlane <= FAR_END_REACH && farPlane > cameraDistance;
}

// Within the observer's reach, the true far end: thin edges on from the rectangle at the target's
// distance to the far plane's rectangle.
void drawFarEnd(const Matrix4& projection, const FrustumRectangle& atTarget) {
    if (!farEndInReach(projection)) {
        return;
    }
    const float farPlane = farDistance(projection);
    const FrustumRectangle farEnd = frustumRectangle(projection, cameraMatrix, farPlane);
    glLineWidth(1);
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        vertex(atTarget.corners[i]);
        vertex(farEnd.corners[i]);
    }
    glEnd();
    drawRectangle(farEnd);
}

// Which way is up in the picture: a triangle standing on the near rectangle's top edge, as
// wide as seven tenths of it and half the rectangle's height tall.
void drawUpTriangle(const FrustumRectangle& nearRectangle) {
    const Vector3* c = nearRectangle.corners;
    const Vector3 centre = (c[0] + c[2]) * 0.5f;
    const Vector3 halfRight = (c[1] - c[0]) * 0.5f;
    const Vector3 halfUp = (c[3] - c[0]) * 0.5f;
    glBegin(GL_LINE_LOOP);
    vertex(centre + halfUp * 1.1f - halfRight * 0.7f);
    vertex(centre + halfUp * 1.1f + halfRight * 0.7f);
    vertex(centre + halfUp * 2.0f);
    glEnd();
}

// The line of sight to the target and a cross there, in the camera's left and up directions.
void drawTargetCross() {
    const Vector3 left = cameraLeft() * TARGET_CROSS_HALF_SIZE;
    const Vector3 up = cameraUp() * TARGET_CROSS_HALF_SIZE;
    glLineWidth(1);
    glBegin(GL_LINES);
    vertex(cameraPosition);
    vertex(cameraTarget);
    vertex(cameraTarget - left);
    vertex(cameraTarget + left);
    vertex(cameraTarget - up);
    vertex(cameraTarget + up);
    glEnd();
}

// The frustum's outlines through the lens, with the same far end, up triangle and target cross
// as without one.
void drawFrustumEdgesThroughLens(const Matrix4& projection, const WarpGrid& lensGrid) {
    glColor3fv(FRUSTUM_COLOUR);
    glLineWidth(FRUSTUM_LINE_WIDTH);
    const float nearPlane = nearDistance(projection);
    drawFrustumOutlinesThroughLens(lensGrid, nearPlane, cameraDistance);
    FrustumRectangle nearMiddles;
    if (middlesRectangleThroughLens(lensGrid, nearPlane, nearMiddles)) {
        drawUpTriangle(nearMiddles);
    }
    if (farEndInReach(projection)) {
        glLineWidth(1);
        drawFarEndThroughLens(lensGrid, cameraDistance, farDistance(projection));
    }
    drawTargetCross();
}

// A perspective frustum's side edges start at the eye; an orthographic box's at the near plane.
// Through a lens, the outlines follow the rays of the distorted frame's border.
void drawFrustumEdges(const Matrix4& projection) {
    if (const WarpGrid* lensGrid = mainViewWarpGrid(projection)) {
        drawFrustumEdgesThroughLens(projection, *lensGrid);
        return;
    }
    const FrustumRectangle nearRectangle =
        frustumRectangle(projection, cameraMatrix, nearDistance(projection));
    const FrustumRectangle farRectangle =
        frustumRectangle(projection, cameraMatrix, cameraDistance);
    glColor3fv(FRUSTUM_COLOUR);
    glLineWidth(FRUSTUM_LINE_WIDTH);
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        vertex(isPerspective(projection) ? cameraPosition : nearRectangle.corners[i]);
        vertex(farRectangle.corners[i]);
    }
    glEnd();
    drawRectangle(nearRectangle);
    drawRectangle(farRectangle);
    drawFarEnd(projection, farRectangle);
    drawUpTriangle(nearRectangle);
    drawTargetCross();
}

}  // namespace

void captureMainViewPicture(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    copyScreenToPictureTexture(picture, x, y, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void drawFrustum(const Matrix4& projection) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT |
                 GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawFootprint(projection);
    drawImagePlane(projection);
    drawFrustumEdges(projection);
    glPopAttrib();
}
