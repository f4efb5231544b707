// Prints the matrices that OpenGL's own glFrustum, glOrtho and gluLookAt build, for the GL call
// test: each argument group ("frustum l r b t n f", "ortho l r b t n f", "lookat ex ey ez cx cy
// cz ux uy uz") gives one line of the 16 elements in storage order, loaded onto the identity.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void printMatrix(GLenum which) {
    GLfloat m[16];
    glGetFloatv(which, m);
    for (int i = 0; i < 16; ++i) {
        std::printf(i == 0 ? "%.9g" : " %.9g", static_cast<double>(m[i]));
    }
    std::printf("\n");
}

double number(char** argv, int index) { return std::strtod(argv[index], nullptr); }

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB);
    glutCreateWindow("gl_call_matrices");
    int i = 1;
    while (i < argc) {
        const bool lookAt = std::strcmp(argv[i], "lookat") == 0;
        const int count = lookAt ? 9 : 6;
        if (i + count >= argc) {
            std::fprintf(stderr, "gl_call_matrices: %s needs %d numbers\n", argv[i], count);
            return 2;
        }
        if (lookAt) {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(number(argv, i + 1), number(argv, i + 2), number(argv, i + 3),
                      number(argv, i + 4), number(argv, i + 5), number(argv, i + 6),
                      number(argv, i + 7), number(argv, i + 8), number(argv, i + 9));
            printMatrix(GL_MODELVIEW_MATRIX);
        } else {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            const bool ortho = std::strcmp(argv[i], "ortho") == 0;
            (ortho ? glOrtho : glFrustum)(number(argv, i + 1), number(argv, i + 2),
                                          number(argv, i + 3), number(argv, i + 4),
                                          number(argv, i + 5), number(argv, i + 6));
            printMatrix(GL_PROJECTION_MATRIX);
        }
        i += count + 1;
    }
    return 0;
}
