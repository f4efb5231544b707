// Draws clip space in the inset: the world warped by the main view's projection, clipped to the
// frustum with user clip planes so that nothing behind the eye wraps around, inside the cube.
#include "app/clip_space_drawing.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/followed_point_drawing.h"
#include "app/observer.h"
#include "app/projection.h"
#include "app/view_settings.h"
#include "app/world_primitives.h"
#include "camview/math/frustum.h"

namespace {

// The frustum's colour: the cube is what the frustum becomes.
constexpr float CUBE_COLOUR[3] = {1, 0, 1};
constexpr float CUBE_LINE_WIDTH = 2;
// The followed point's mark, a little larger than the target marker that sits inside it.
constexpr float CLIP_SPACE_MARK_SIZE = 14;
// The cube's own axes, dashed and pale so that they do not pass for the world's.
constexpr GLushort AXIS_STIPPLE = 0x0F0F;
constexpr float AXIS_COLOURS[3][3] = {{1, 0.6f, 0.6f}, {0.6f, 1, 0.6f}, {0.6f, 0.6f, 1}};

// The inside of the cube, -w <= x, y, z <= w, as planes on homogeneous clip coordinates, each
// widened by a share of w far above rounding and far below a pixel: at the farthest near plane
// the face-on grid and the target lie on the near face, and rounding would cut them into pieces.
constexpr GLdouble FACE_W = 1 + 1e-5;
constexpr GLdouble CUBE_FACES[FRUSTUM_PLANE_COUNT][4] = {{1, 0, 0, FACE_W}, {-1, 0, 0, FACE_W},
                                                         {0, 1, 0, FACE_W}, {0, -1, 0, FACE_W},
                                                         {0, 0, 1, FACE_W}, {0, 0, -1, FACE_W}};

void drawCube() {
    glColor3fv(CUBE_COLOUR);
    glLineWidth(CUBE_LINE_WIDTH);
    glBegin(GL_LINES);
    // Each of the 12 edges joins two corners that differ in one coordinate.
    for (int axis = 0; axis < 3; ++axis) {
        for (int corner = 0; corner < 4; ++corner) {
            float from[3];
            float to[3];
            const int a = (axis + 1) % 3;
            const int b = (axis + 2) % 3;
            from[axis] = -1;
            to[axis] = 1;
            from[a] = to[a] = (corner & 1) != 0 ? 1.0f : -1.0f;
            from[b] = to[b] = (corner & 2) != 0 ? 1.0f : -1.0f;
            glVertex3fv(from);
            glVertex3fv(to);
        }
    }
    glEnd();

    glLineWidth(1);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, AXIS_STIPPLE);
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        float tip[3] = {0, 0, 0};
        tip[axis] = 1;
        glColor3fv(AXIS_COLOURS[axis]);
        glVertex3f(0, 0, 0);
        glVertex3fv(tip);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

}  // namespace

void drawClipSpaceView(const Matrix4& insetProjection, const Matrix4& mainProjection) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_TRANSFORM_BIT |
                 GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // The observer's orbit turns the cube; its zoom scales the cube's distance alike.
    const float distance =
        CLIP_SPACE_VIEW_DISTANCE * observerOrbit().distance / ObserverOrbit().distance;
    const Matrix4 cubeView = clipSpaceViewMatrix(observerMatrix, distance);

    // The cube's view moves onto the projection, so that the modelview takes the world to the
    // main view's homogeneous clip coordinates, before the division by w: planes given while the
    // modelview is the identity act on those coordinates.
    const Matrix4 insetAndCube = insetProjection * cubeView;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(insetAndCube.get());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int i = 0; i < FRUSTUM_PLANE_COUNT; ++i) {
        glClipPlane(GL_CLIP_PLANE0 + i, CUBE_FACES[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }
    const Matrix4 worldToClip = mainProjection * viewMatrix;
    glLoadMatrixf(worldToClip.get());
    // The world lies in a sliver near the far face, where depth keeps too few bits to order the
    // grid's own lines: compared there, the crossing lines would cut the red and green centre
    // lines into dashes. Drawn in order instead, the centre lines and then the axes come last.
    glDepthFunc(GL_ALWAYS);
    drawGridPlane(20, 1);
    drawWorldAxes(2.5f, 3);
    if (viewSettings().pointFollowed) {
        drawFollowedPointMark(CLIP_SPACE_MARK_SIZE);
    }
    drawTargetMarker(10);

    // The cube after the world, compared with the world's depths: its edges in front of the
    // world cross it, those behind pass under its lines. The world's routines leave lighting on.
    glDisable(GL_LIGHTING);
    for (int i = 0; i < FRUSTUM_PLANE_COUNT; ++i) {
        glDisable(GL_CLIP_PLANE0 + i);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(insetProjection.get());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(cubeView.get());
    drawCube();
    glPopAttrib();
}
