// Draws the camera model half-transparent from its cached vertex array, its hard edges as black
// lines, its axes, and the fading view ray with its hit point on the plane z = 0.
#include "app/camera_model_drawing.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/camera_model.h"
#include "app/edge_analysis.h"
#include "app/gl_vertex.h"
#include "app/render_mode.h"
#include "camview/math/line.h"
#include "camview/math/plane.h"

namespace {

constexpr float VIEW_RAY_LENGTH = 50;
constexpr float HIT_POINT_SIZE = 6;
constexpr float TIP_POINT_SIZE = 6;
constexpr float AXIS_LINE_WIDTH = 3;
// Depth offset of the model's surface behind its hard edges: by its slope and by the smallest
// resolvable depth step, once each.
constexpr float POLYGON_OFFSET_FACTOR = 1;
constexpr float POLYGON_OFFSET_UNITS = 1;
// Interleaved strides, in bytes, that carry a normal three floats after each position.
constexpr int STRIDE_WITH_NORMALS = 24;
constexpr int STRIDE_WITH_NORMALS_AND_TEXCOORDS = 32;

void drawGroups(int groupCount) {
    for (int g = 0; g < groupCount; ++g) {
        glDrawElements(GL_TRIANGLES, cameraModel.getIndexCount(g), GL_UNSIGNED_INT,
                       cameraModel.getIndices(g));
    }
}

}  // namespace

void drawViewRay() {
    const Vector3 forward = cameraForward();
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glColor3f(1, 1, 0);
    vertex(cameraPosition);
    glColor4f(1, 1, 0, 0);
    vertex(cameraPosition + forward * VIEW_RAY_LENGTH);
    glEnd();

    const Plane gridPlane(Vector3(0, 0, 1), Vector3(0, 0, 0));
    const Vector3 hit = gridPlane.intersect(Line(forward, cameraPosition));
    glColor3f(1, 1, 0);
    glPointSize(HIT_POINT_SIZE);
    // A line of sight parallel to the plane has no hit point (its coordinates are not numbers),
    // and one that meets the plane behind the eye looks away from it.
    if (isFinite(hit) && (hit - cameraPosition).dot(forward) > 0) {
        // The point lies in the grid's plane, where the grid lines' depths equal or undercut
        // its own: drawn without the depth comparison, its square shows whole.
        glDepthFunc(GL_ALWAYS);
        glBegin(GL_POINTS);
        vertex(hit);
        glEnd();
        glDepthFunc(GL_LEQUAL);
    }
    glEnable(GL_LIGHTING);
}

void drawCameraModel() {
    glColor4f(1, 1, 0, 0.5f);
    const float* vertices = cameraModel.getInterleavedVertices();
    const int stride = cameraModel.getInterleavedStride();
    // Without a normal per vertex (stride 0) the array holds positions only: no normal array.
    const bool hasNormals =
        stride == STRIDE_WITH_NORMALS || stride == STRIDE_WITH_NORMALS_AND_TEXCOORDS;
    if (hasNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, vertices);
    if (hasNormals) {
        glNormalPointer(GL_FLOAT, stride, vertices + 3);
    }

    // A model without vertices has nothing the indices could name.
    const int groupCount = vertices != nullptr ? cameraModel.getGroupCount() : 0;

    // The surface lies a little deeper than its geometry, in every render mode, so that the
    // hard edges drawn next on the same lines win the depth test over it while the model's
    // nearer parts still hide the edges behind them.
    glPolygonOffset(POLYGON_OFFSET_FACTOR, POLYGON_OFFSET_UNITS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);

    // Back faces first, lit from both sides, then the front faces over them.
    glCullFace(GL_FRONT);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    drawGroups(groupCount);
    glCullFace(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    drawGroups(groupCount);

    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void drawHardEdges() {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1);
    glDisable(GL_LIGHTING);
    glColor4f(0, 0, 0, 1);
    glBegin(GL_LINES);
    for (const Edge& edge : hardEdges) {
        vertex(edge.start);
        vertex(edge.end);
    }
    glEnd();
    // The render mode chosen with "d" holds for the following frames.
    applyRenderPolygonMode();
    glEnable(GL_LIGHTING);
}

void drawCameraAxes(float length) {
    glDisable(GL_LIGHTING);
    glLineWidth(AXIS_LINE_WIDTH);
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(-length, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, length, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, -length);
    glEnd();

    glLineWidth(1);
    glPointSize(TIP_POINT_SIZE);
    glBegin(GL_POINTS);
    glColor3f(1, 0, 0);
    glVertex3f(-length, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, length, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, -length);
    glEnd();

    glPointSize(1);
    glEnable(GL_LIGHTING);
}
