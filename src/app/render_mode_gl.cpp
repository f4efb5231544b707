// The OpenGL state of each render mode: outlines and points are drawn without depth test or
// face culling, so that every edge and corner of the model shows.
#include <GL/gl.h>

#include "app/render_mode.h"

void applyRenderPolygonMode() {
    static const GLenum POLYGON_MODES[3] = {GL_FILL, GL_LINE, GL_POINT};
    glPolygonMode(GL_FRONT_AND_BACK, POLYGON_MODES[renderMode]);
    if (renderMode == 0) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void cycleRenderMode() {
    advanceRenderMode();
    applyRenderMode();
}

void applyRenderMode() {
    applyRenderPolygonMode();
    if (renderMode == 0) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}
