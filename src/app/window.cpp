// The window, the OpenGL state every drawing routine assumes, the light, and the frame loop's
// timer and reshape callbacks.
#include "app/window.h"

#include <GL/freeglut.h>

#include "app/controls.h"
#include "app/frame.h"
#include "app/mouse_controls.h"
#include "app/scene.h"

namespace {

constexpr int WINDOW_X = 100;
constexpr int WINDOW_Y = 100;
constexpr int FRAME_MILLISECONDS = 33;

}  // namespace

int initWindow(int argc, char** argv) {
    int toolkitArgc = argc;
    glutInit(&toolkitArgc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    const int window = glutCreateWindow(argv[0]);
    glutDisplayFunc(onDisplay);
    glutTimerFunc(FRAME_MILLISECONDS, onTimer, FRAME_MILLISECONDS);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKeyboard);
    glutPassiveMotionFunc(onPassiveMotion);
    glutSpecialFunc(onSpecialKey);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onDrag);
    return window;
}

void initRenderState() {
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_SCISSOR_TEST);

    // The current colour is the ambient and diffuse reflectance of everything lit.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);

    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClearDepth(1);
    glDepthFunc(GL_LEQUAL);

    initLighting();
}

// Runs while the modelview is the identity, so the light sits at (0, 0, 20) in eye coordinates
// and moves with whichever view is drawn.
void initLighting() {
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1};
    const GLfloat specular[] = {1, 1, 1, 1};
    const GLfloat position[] = {0, 0, 20, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
}

void onReshape(int width, int height) { setWindowSize(width, height); }

// Re-arms itself first, so a redraw is posted every period whatever the frame does.
void onTimer(int value) {
    glutTimerFunc(static_cast<unsigned int>(value), onTimer, value);
    glutPostRedisplay();
}
