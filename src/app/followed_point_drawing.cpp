// Draws the followed point's marks without the depth comparison, so that they show whole where
// the point lies in the grid's plane or on a surface, as the target marker does.
#include "app/followed_point_drawing.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/followed_point.h"
#include "app/gl_vertex.h"

namespace {

// Pink: apart from the target's yellow, the frustum's magenta and the camera data's cyan and
// orange.
constexpr float MARK_COLOUR[3] = {1, 0.4f, 0.7f};
constexpr float OBSERVER_MARK_SIZE = 8;

}  // namespace

void drawFollowedPointMark(float size) {
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_LIGHTING);
    glPointSize(size);
    glColor3fv(MARK_COLOUR);
    glBegin(GL_POINTS);
    vertex(followedPoint());
    glEnd();
    glPointSize(1);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
}

void drawFollowedPointSightLine() {
    glDisable(GL_LIGHTING);
    glColor3fv(MARK_COLOUR);
    glBegin(GL_LINES);
    vertex(cameraPosition);
    vertex(followedPoint());
    glEnd();
    drawFollowedPointMark(OBSERVER_MARK_SIZE);
}
