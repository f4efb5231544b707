// Draws the overlay's lines as bitmap text in window pixels over the main view.
#include "app/overlay.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/overlay_text.h"
#include "app/scene.h"

// Draws text as freeglut bitmaps, placed in window pixels through an orthographic projection.
// drawHud puts its lines between beginScreenDrawing and endScreenDrawing, which save and restore
// attributes and both matrices, so a begin needs its matching end. The words and heights of the
// lines come from formatHudLine and hudLineY.
void* hudFont = GLUT_BITMAP_8_BY_13;

namespace {

constexpr float WHITE[4] = {1, 1, 1, 1};
constexpr int TEXT_X = 1;

}  // namespace

void drawText(const char* text, int x, int y, const float* colour, void* font) {
    glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The colour must be set before glRasterPos2i, which latches it for the bitmaps that follow.
    glColor4fv(colour);
    glRasterPos2i(x, y);
    for (const char* c = text; *c != '\0'; ++c) {
        // Without the cast, a char above 127 could reach freeglut as a negative code.
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}

void pushScreenMatrices(int width, int height) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
}

void popScreenMatrices() {
    // This pops the projection stack, so the matrix mode must still be the one pushScreenMatrices
    // left.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void beginScreenDrawing() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    pushScreenMatrices(windowWidth, windowHeight);
}

void endScreenDrawing() {
    popScreenMatrices();
    glPopAttrib();
}

void drawHud() {
    // Over everything the views drew, whatever their depths.
    beginScreenDrawing();
    char line[HUD_LINE_CAPACITY];
    for (int i = 0; i < HUD_LINE_COUNT; ++i) {
        drawText(formatHudLine(i, line, sizeof line), TEXT_X, hudLineY(i, windowHeight), WHITE,
                 hudFont);
    }
    endScreenDrawing();
}
