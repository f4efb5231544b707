// Draws view ids into the back buffer and reads the one under the pointer.
#include "app/view_picking.h"

#include <GL/freeglut.h>

#include "app/camera_data_drawing.h"
#include "app/followed_point.h"
#include "app/observer.h"
#include "app/scene.h"
#include "app/shown_layout.h"
#include "app/view_selection.h"
#include "app/view_settings.h"
#include "app/world_data.h"

int pickViewAt(int x, int y) {
    if (!hasCameraData() || viewSettings().clipSpaceShown) {
        return -1;
    }
    const ScreenRect view = shownObserverView();
    const int row = windowHeight - 1 - y;
    if (x < view.x || x >= view.x + view.width || row < view.y || row >= view.y + view.height) {
        return -1;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(5);
    glShadeModel(GL_FLAT);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(insetViewProjection().get());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Matrix4 dataToEye = observerMatrix * worldFromDataMatrix();
    glLoadMatrixf(dataToEye.get());
    drawViewIds();
    unsigned char pixel[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPopAttrib();
    return viewIdOfColour(pixel[0], pixel[1], pixel[2]);
}

void onViewClick(int x, int y) {
    const int view = pickViewAt(x, y);
    if (view >= 0) {
        selectView(view);
        return;
    }
    pickFollowedPointAt(x, y);
}
