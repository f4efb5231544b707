// camview: shows the world through a virtual camera and, in an inset, that camera from outside.
#include <GL/freeglut.h>

#include "app/scene.h"
#include "app/window.h"

int main(int argc, char** argv) {
    initScene();
    initWindow(argc, argv);
    initRenderState();
    glutMainLoop();
    return 0;
}
