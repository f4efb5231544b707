// Draws the photograph and the observed points of the view the main view looks through.
#include "app/selected_view_drawing.h"

#include <GL/freeglut.h>

#include <cmath>

#include "app/camera.h"
#include "app/lens_drawing.h"
#include "app/main_view_lens.h"
#include "app/view_photos.h"
#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

// Green squares: no photograph's colour is this pure.
constexpr float OBSERVED_COLOUR[3] = {0, 1, 0};
constexpr float OBSERVED_POINT_SIZE = 5;

}  // namespace

void letterboxSelectedView(int& x, int& y, int& width, int& height) {
    const float aspect = selectedViewAspect();
    const float available = static_cast<float>(width) / static_cast<float>(height);
    if (available > aspect) {
        const int fitted = static_cast<int>(std::lround(static_cast<float>(height) * aspect));
        x += (width - fitted) / 2;
        width = fitted;
    } else {
        const int fitted = static_cast<int>(std::lround(static_cast<float>(width) / aspect));
        y += (height - fitted) / 2;
        height = fitted;
    }
}

void drawSelectedViewPhoto(const WarpGrid* lensGrid) {
    float s = 0;
    float t = 0;
    const unsigned int texture = photoTexture(selectedView(), s, t);
    const float opacity = photoOpacity();
    if (texture == 0 || opacity <= 0) {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture's colour with the chosen opacity over the black.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, opacity);
    // The picture's first row is its top: at the viewport's top edge.
    if (const WarpGrid* undistort = selectedPhotoUndistortGrid(lensGrid)) {
        // Over the whole viewport, its cells whose corners all fall inside the photograph.
        drawWarpCells(*undistort, {-1, -1, 2, 2}, s, t);
    } else {
        glBegin(GL_QUADS);
        glTexCoord2f(0, t);
        glVertex2f(-1, -1);
        glTexCoord2f(s, t);
        glVertex2f(1, -1);
        glTexCoord2f(s, 0);
        glVertex2f(1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void drawObservedPoints() {
    const ViewGlyph& glyph = viewGlyphs().views[static_cast<std::size_t>(selectedView())];
    if (glyph.observedCount == 0) {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Matrix4 dataToEye = viewMatrix * worldFromDataMatrix();
    glLoadMatrixf(dataToEye.get());
    glColor3fv(OBSERVED_COLOUR);
    glPointSize(OBSERVED_POINT_SIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, pointPositions().data());
    glDrawElements(GL_POINTS, static_cast<GLsizei>(glyph.observedCount), GL_UNSIGNED_INT,
                   viewGlyphs().observed.data() + glyph.observedOffset);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glPopAttrib();
}
