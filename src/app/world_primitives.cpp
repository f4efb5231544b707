// The world's axes, its ground grid and the target marker. Each routine sets back the fixed state
// it changed.
#include "app/world_primitives.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/gl_vertex.h"

void drawGridPlane(float size, float step) {
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glColor4f(0.5f, 0.5f, 0.2f, 0.5f);
    for (float e = step; e <= size; e += step) {
        glVertex3f(-size, e, 0);
        glVertex3f(size, e, 0);
        glVertex3f(-size, -e, 0);
        glVertex3f(size, -e, 0);
        glVertex3f(e, -size, 0);
        glVertex3f(e, size, 0);
        glVertex3f(-e, -size, 0);
        glVertex3f(-e, size, 0);
    }

    glColor3f(1, 0, 0);
    glVertex3f(-size, 0, 0);
    glVertex3f(size, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, -size, 0);
    glVertex3f(0, size, 0);
    glEnd();
    glEnable(GL_LIGHTING);
}

void drawWorldAxes(float length, float width) {
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_LIGHTING);
    glLineWidth(width);
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(length, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, length, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, length);
    glEnd();

    glLineWidth(1);
    glPointSize(2 * width);
    glBegin(GL_POINTS);
    glColor3f(1, 0, 0);
    glVertex3f(length, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, length, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, length);
    glEnd();

    glPointSize(1);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
}

void drawTargetMarker(float size) {
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_LIGHTING);
    glPointSize(size);
    glColor3f(1, 1, 0);
    glBegin(GL_POINTS);
    vertex(cameraTarget);
    glEnd();
    glPointSize(1);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
}
