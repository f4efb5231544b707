// Draws clip space in the inset: the world warped by the main view's projection, clipped to the
// frustum with user clip planes so that nothing behind the eye wraps around, inside the cube with
// its labels, and the curve of depth against distance in the view's corner.
#include "app/clip_space_drawing.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "app/camera.h"
#include "app/depth_curve.h"
#include "app/followed_point_drawing.h"
#include "app/observer.h"
#include "app/overlay.h"
#include "app/projection.h"
#include "app/scene_model_drawing.h"
#include "app/view_settings.h"
#include "app/world_data.h"
#include "app/world_primitives.h"
#include "camview/math/frustum.h"
#include "camview/math/projection_matrices.h"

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

// The labels' small font, so that they crowd neither the cube nor the inset.
void* const LABEL_FONT = GLUT_BITMAP_HELVETICA_10;
constexpr float LABEL_COLOUR[4] = {0.9f, 0.9f, 0.9f, 1};
constexpr int LABEL_HEIGHT = 10;

// One label of the cube: its text centred on a point in the cube's coordinates.
struct CubeLabel {
    float position[3];
    const char* text;
    int axis;  // 0 to 2, whose colour the label takes
};

// The ends of the cube's x and y axes, a little outside its faces, and the near and far faces,
// the ends of its depth axis, named under the middle of their lower edges: the depth axis's own
// ends lie behind the world's picture, the far one under the target marker.
constexpr CubeLabel CUBE_LABELS[] = {
    {{1.2f, 0, 0}, "x +1", 0},
    {{-1.2f, 0, 0}, "x -1", 0},
    {{0, 1.12f, 0}, "y +1", 1},
    {{0, -1.12f, 0}, "y -1", 1},
    {{0, -1.2f, -1}, "near face, z = -1", 2},
    {{0, -1.2f, 1}, "far face, z = +1", 2},
};

// At the view's top right, clear of the overlay's lines when the view fills the window: what the
// cube's coordinates are, and that the projection turned the eye's right-handed axes, which look
// down -z, into left-handed ones whose z grows away from it.
constexpr const char* CAPTION[] = {
    "normalised device coordinates: clip x, y, z over w",
    "left-handed: the eye looks down -z, here z grows away",
};
constexpr int CAPTION_MARGIN = 4;
constexpr int CAPTION_LINE = 12;

// One line of bitmap text whose raster position is the current one, moved by (dx, dy) pixels.
void drawTextFromRaster(const char* text, float dx, float dy) {
    glBitmap(0, 0, 0, 0, dx, dy, nullptr);
    glutBitmapString(LABEL_FONT, reinterpret_cast<const unsigned char*>(text));
}

int textWidth(const char* text) {
    return glutBitmapLength(LABEL_FONT, reinterpret_cast<const unsigned char*>(text));
}

// With the cube's modelview loaded. A label whose point falls outside the view is left out, as
// OpenGL leaves out text from an invalid raster position.
void drawCubeLabels() {
    for (const CubeLabel& label : CUBE_LABELS) {
        glColor3fv(AXIS_COLOURS[label.axis]);
        glRasterPos3fv(label.position);
        drawTextFromRaster(label.text, -0.5f * static_cast<float>(textWidth(label.text)),
                           -0.5f * LABEL_HEIGHT);
    }
}

int captionWidth() {
    int widest = 0;
    for (const char* line : CAPTION) {
        widest = std::max(widest, textWidth(line));
    }
    return widest;
}

void drawCaption(int viewWidth, int viewHeight) {
    static const int width = captionWidth();
    const int left = viewWidth - CAPTION_MARGIN - width;
    int baseline = viewHeight - CAPTION_MARGIN - LABEL_HEIGHT;
    glColor4fv(LABEL_COLOUR);
    for (const char* line : CAPTION) {
        glRasterPos2i(left, baseline);
        drawTextFromRaster(line, 0, 0);
        baseline -= CAPTION_LINE;
    }
}

// The depth curve's box at the view's lower right, clear of the inset when the view fills the
// window, and the plot inside it with room for the title above and the distances below, all in
// view pixels.
struct CurveBox {
    int left, bottom, width, height;
    int plotLeft, plotBottom, plotWidth, plotHeight;
};

constexpr int CURVE_BOX_WIDTH = 124;
constexpr int CURVE_BOX_HEIGHT = 100;
constexpr int CURVE_BOX_MARGIN = 4;
constexpr int CURVE_SAMPLES = 96;
// Ticks on the distance axis where the depth takes ten equal steps from -1 to 1: crowded near the
// near plane in perspective, evenly spread in orthographic.
constexpr int DEPTH_STEPS = 10;
constexpr float CURVE_COLOUR[3] = {0.4f, 0.8f, 1};
constexpr float TARGET_COLOUR[3] = {1, 1, 0};
constexpr float TARGET_POINT_SIZE = 5;

CurveBox curveBox(int viewWidth) {
    CurveBox box{};
    box.width = CURVE_BOX_WIDTH;
    box.height = CURVE_BOX_HEIGHT;
    box.left = viewWidth - CURVE_BOX_MARGIN - box.width;
    box.bottom = CURVE_BOX_MARGIN;
    box.plotLeft = box.left + 18;
    box.plotBottom = box.bottom + 40;
    box.plotWidth = box.width - 26;
    box.plotHeight = box.height - 58;
    return box;
}

// Plot coordinates: distance from the near to the far plane across, depth -1 to 1 up.
float plotX(const CurveBox& box, float nearZ, float farZ, float distance) {
    return static_cast<float>(box.plotLeft) +
           (distance - nearZ) / (farZ - nearZ) * static_cast<float>(box.plotWidth);
}

float plotY(const CurveBox& box, float depth) {
    return static_cast<float>(box.plotBottom) +
           0.5f * (depth + 1) * static_cast<float>(box.plotHeight);
}

void drawCurveFrame(const CurveBox& box) {
    glColor4f(0, 0, 0, 0.7f);
    glRecti(box.left, box.bottom, box.left + box.width, box.bottom + box.height);
    glColor4fv(LABEL_COLOUR);
    glBegin(GL_LINE_STRIP);
    glVertex2i(box.plotLeft, box.plotBottom + box.plotHeight);
    glVertex2i(box.plotLeft, box.plotBottom);
    glVertex2i(box.plotLeft + box.plotWidth, box.plotBottom);
    glEnd();
}

void drawCurve(const CurveBox& box, const Matrix4& projection, float nearZ, float farZ) {
    glColor3fv(CURVE_COLOUR);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= CURVE_SAMPLES; ++i) {
        const float distance =
            nearZ + (farZ - nearZ) * static_cast<float>(i) / static_cast<float>(CURVE_SAMPLES);
        glVertex2f(plotX(box, nearZ, farZ, distance), plotY(box, ndcDepthAt(projection, distance)));
    }
    glEnd();
    glColor4fv(LABEL_COLOUR);
    glBegin(GL_LINES);
    for (int i = 0; i <= DEPTH_STEPS; ++i) {
        const float depth = -1 + 2 * static_cast<float>(i) / static_cast<float>(DEPTH_STEPS);
        const float x = plotX(box, nearZ, farZ, distanceAtNdcDepth(projection, depth));
        glVertex2f(x, static_cast<float>(box.plotBottom));
        glVertex2f(x, static_cast<float>(box.plotBottom - 4));
    }
    glEnd();
}

void drawTargetOnCurve(const CurveBox& box, const Matrix4& projection, float nearZ, float farZ) {
    if (cameraDistance < nearZ || cameraDistance > farZ) {
        return;
    }
    glColor3fv(TARGET_COLOUR);
    glPointSize(TARGET_POINT_SIZE);
    glBegin(GL_POINTS);
    glVertex2f(plotX(box, nearZ, farZ, cameraDistance),
               plotY(box, ndcDepthAt(projection, cameraDistance)));
    glEnd();
    glPointSize(1);
}

void drawCurveText(const CurveBox& box, const Matrix4& projection, float nearZ, float farZ) {
    char text[64];
    glColor4fv(LABEL_COLOUR);
    glRasterPos2i(box.left + 4, box.bottom + box.height - 13);
    drawTextFromRaster("z against distance", 0, 0);
    glRasterPos2i(box.left + 4, box.plotBottom + box.plotHeight - 8);
    drawTextFromRaster("+1", 0, 0);
    glRasterPos2i(box.left + 4, box.plotBottom);
    drawTextFromRaster("-1", 0, 0);
    // Five digits: the planes come back from the matrix with their last bits changed.
    std::snprintf(text, sizeof text, "n %.5g", static_cast<double>(nearZ));
    glRasterPos2i(box.plotLeft, box.plotBottom - 15);
    drawTextFromRaster(text, 0, 0);
    std::snprintf(text, sizeof text, "f %.5g", static_cast<double>(farZ));
    glRasterPos2i(box.plotLeft + box.plotWidth - textWidth(text), box.plotBottom - 15);
    drawTextFromRaster(text, 0, 0);
    std::snprintf(text, sizeof text, "z = 0 at distance %.3g",
                  static_cast<double>(distanceAtNdcDepth(projection, 0)));
    glRasterPos2i(box.left + 4, box.bottom + 15);
    drawTextFromRaster(text, 0, 0);
    std::snprintf(text, sizeof text, "target at %g: z = %.3f", static_cast<double>(cameraDistance),
                  static_cast<double>(ndcDepthAt(projection, cameraDistance)));
    glRasterPos2i(box.left + 4, box.bottom + 4);
    drawTextFromRaster(text, 0, 0);
}

// The curve of depth against distance for the main view's projection, following its near and
// far planes, with the target's distance marked on it.
void drawDepthCurve(const Matrix4& projection, int viewWidth) {
    const CurveBox box = curveBox(viewWidth);
    const float nearZ = nearDistance(projection);
    const float farZ = farDistance(projection);
    drawCurveFrame(box);
    drawCurve(box, projection, nearZ, farZ);
    drawTargetOnCurve(box, projection, nearZ, farZ);
    drawCurveText(box, projection, nearZ, farZ);
}

// The scene model (the demo scene or --model's) as the projection warps it. Unlike the grid's
// lines its faces lie at many depths, so that they are compared as usual and hide what lies
// behind them.
void drawSceneInClipSpace(const Matrix4& worldToClip) {
    if (!hasSceneModel()) {
        return;
    }
    const Matrix4 dataToClip = worldToClip * worldFromDataMatrix();
    glPushMatrix();
    glLoadMatrixf(dataToClip.get());
    glDepthFunc(GL_LEQUAL);
    drawSceneModel();
    glPopMatrix();
}

// The labels of the cube, the caption and the depth curve, with the cube's view loaded. Drawn
// before the world and the cube, which then draw over them whole; nothing here writes depth.
void drawClipSpaceLabels(const Matrix4& mainProjection) {
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    pushScreenMatrices(viewport[2], viewport[3]);
    drawCaption(viewport[2], viewport[3]);
    drawDepthCurve(mainProjection, viewport[2]);
    popScreenMatrices();
    // Over the curve's box, which a label near the cube's right side can reach.
    drawCubeLabels();
    glPopAttrib();
}

}  // namespace

void drawClipSpaceView(const Matrix4& insetProjection, const Matrix4& mainProjection) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_TRANSFORM_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    // The observer's orbit turns the cube; its zoom scales the cube's distance alike.
    const float distance =
        CLIP_SPACE_VIEW_DISTANCE * observerOrbit().distance / ObserverOrbit().distance;
    const Matrix4 cubeView = clipSpaceViewMatrix(observerMatrix, distance);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(insetProjection.get());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(cubeView.get());
    drawClipSpaceLabels(mainProjection);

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
    drawGridPlane(GRID_HALF_SIZE, 1);
    drawWorldAxes(2.5f, 3);
    if (viewSettings().pointFollowed) {
        drawFollowedPointMark(CLIP_SPACE_MARK_SIZE);
    }
    drawTargetMarker(10);
    drawSceneInClipSpace(worldToClip);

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
