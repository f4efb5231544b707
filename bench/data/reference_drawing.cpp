// camview_reference_drawing: the frame-time reference of the drawing benchmark, the least an
// OpenGL 1.1 program can do to draw the same geometry as the viewer on the same renderer: the
// geometry is put in vertex arrays and compiled once into a display list, and each frame clears
// the window and calls the list three times, as the viewer's frame draws the world three times:
// into the camera's picture of 256 pixels (which the viewer copies onto the frustum's image
// plane), in the whole window and in the observer's inset at its lower left. camview_data_bench
// loads its frame clock into this program as into the viewer.
//
//   camview_reference_drawing grid OBJ          the model, lit, filled triangles
//   camview_reference_drawing points COLMAP     the model's sparse points in their colours
//   camview_reference_drawing frustums COLMAP   each view's frustum outline and its photograph
//                                               on its image plane
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "camview/cameras/camera_data.h"
#include "camview/model/obj_model.h"

namespace {

// The viewer's window size at start-up, and its inset's place and size.
constexpr int WINDOW_WIDTH = 1200;
constexpr int WINDOW_HEIGHT = 800;
constexpr int INSET_X = 13;
constexpr int INSET_Y = 13;
constexpr int INSET_WIDTH = 400;
constexpr int INSET_HEIGHT = 250;
constexpr int PICTURE_WIDTH = 256;
constexpr int PICTURE_HEIGHT = 171;
constexpr unsigned int THUMBNAIL_SIDE = 256;

GLuint displayList = 0;
float sceneCentre[3] = {0, 0, 0};
float sceneRadius = 1;
bool lit = false;
// Seen from above the centre, as the viewer's camera starts over the views' ring, instead of
// from the side.
bool fromAbove = false;

// Frames the bounding box of the points, three floats each.
void frameBox(const float* points, std::size_t count) {
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], points[3 * i + c]);
            high[c] = std::max(high[c], points[3 * i + c]);
        }
    }
    float radius = 0;
    for (int c = 0; c < 3; ++c) {
        sceneCentre[c] = (low[c] + high[c]) / 2;
        radius += (high[c] - low[c]) * (high[c] - low[c]) / 4;
    }
    sceneRadius = std::max(std::sqrt(radius), 1e-3f);
}

bool compileGrid(const std::string& path) {
    ObjModel model;
    if (!model.read(path.c_str())) {
        std::fprintf(stderr, "camview_reference_drawing: %s\n", model.getErrorMessage().c_str());
        return false;
    }
    frameBox(model.getVertices(), static_cast<std::size_t>(model.getVertexCount()));
    lit = true;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, model.getVertices());
    glNormalPointer(GL_FLOAT, 0, model.getNormals());
    glNewList(displayList, GL_COMPILE);
    for (int g = 0; g < model.getGroupCount(); ++g) {
        glDrawElements(GL_TRIANGLES, model.getIndexCount(g), GL_UNSIGNED_INT, model.getIndices(g));
    }
    glEndList();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    return true;
}

bool readCameraData(const std::string& path, camview::CameraData& data) {
    if (!data.read(path)) {
        std::fprintf(stderr, "camview_reference_drawing: %s\n", data.getErrorMessage().c_str());
        return false;
    }
    return true;
}

bool compilePoints(const std::string& path) {
    camview::CameraData data;
    if (!readCameraData(path, data)) {
        return false;
    }
    std::vector<float> positions;
    std::vector<unsigned char> colours;
    for (const camview::Point& point : data.getPoints()) {
        for (int c = 0; c < 3; ++c) {
            positions.push_back(static_cast<float>(point.position[c]));
            colours.push_back(point.colour[c]);
        }
    }
    frameBox(positions.data(), positions.size() / 3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
    glNewList(displayList, GL_COMPILE);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(positions.size() / 3));
    glEndList();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The photograph decoded at the largest scale of eighths that keeps its long side within the
// viewer's thumbnail side of 256, into a texture of the next powers of two (the size of the
// viewer's texture); 0 when it cannot be read. Fills the share of the texture the picture covers.
GLuint loadThumbnail(const std::string& path, float& s, float& t) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return 0;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    const unsigned int longSide = std::max(info.image_width, info.image_height);
    info.scale_num = std::clamp(8 * THUMBNAIL_SIDE / std::max(longSide, 1u), 1u, 8u);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    int textureWidth = 1;
    int textureHeight = 1;
    while (textureWidth < width) {
        textureWidth *= 2;
    }
    while (textureHeight < height) {
        textureHeight *= 2;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    s = static_cast<float>(width) / static_cast<float>(textureWidth);
    t = static_cast<float>(height) / static_cast<float>(textureHeight);
    return name;
}

// A view's apex and the four corners of its image plane at depth `depth`, in world coordinates:
// the pixel corners (0, 0), (w, 0), (w, h), (0, h) through the pinhole.
void frustumCorners(const camview::View& view, const camview::Intrinsics& camera, double depth,
                    float corners[5][3]) {
    const camview::Vec3 centre = view.centre();
    const double pixels[4][2] = {
        {0, 0},
        {static_cast<double>(camera.width), 0},
        {static_cast<double>(camera.width), static_cast<double>(camera.height)},
        {0, static_cast<double>(camera.height)}};
    for (int c = 0; c < 3; ++c) {
        corners[0][c] = static_cast<float>(centre[c]);
    }
    for (int k = 0; k < 4; ++k) {
        const double x = (pixels[k][0] - camera.cornerCx()) / camera.fx * depth;
        const double y = (pixels[k][1] - camera.cornerCy()) / camera.fy * depth;
        // World = Rᵀ (camera point) + centre.
        for (int c = 0; c < 3; ++c) {
            corners[k + 1][c] = static_cast<float>(view.rotation[c] * x + view.rotation[3 + c] * y +
                                                   view.rotation[6 + c] * depth + centre[c]);
        }
    }
}

bool compileFrustums(const std::string& path) {
    camview::CameraData data;
    if (!readCameraData(path, data)) {
        return false;
    }
    std::vector<float> centres;
    for (const camview::View& view : data.getViews()) {
        const camview::Vec3 centre = view.centre();
        centres.insert(centres.end(), {static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                                       static_cast<float>(centre[2])});
    }
    frameBox(centres.data(), centres.size() / 3);
    fromAbove = true;
    // The viewer's frustum depth: 6 % of the diagonal of the box of the views' centres.
    const double depth = 0.06 * 2 * sceneRadius;
    std::vector<GLuint> textures;
    std::vector<float> shares;
    for (const camview::View& view : data.getViews()) {
        float s = 1;
        float t = 1;
        textures.push_back(view.imageFound ? loadThumbnail(view.image, s, t) : 0);
        shares.insert(shares.end(), {s, t});
    }
    glNewList(displayList, GL_COMPILE);
    for (std::size_t i = 0; i < data.getViews().size(); ++i) {
        const camview::View& view = data.getViews()[i];
        float corners[5][3];
        frustumCorners(view, data.cameraOf(view), depth, corners);
        // As the viewer draws a frustum: lines 1.5 pixels wide, and a triangle on the top edge.
        glColor3f(0.3f, 0.85f, 1);
        glLineWidth(1.5f);
        glBegin(GL_LINES);
        for (int k = 1; k <= 4; ++k) {
            glVertex3fv(corners[0]);
            glVertex3fv(corners[k]);
            glVertex3fv(corners[k]);
            glVertex3fv(corners[k % 4 + 1]);
        }
        glEnd();
        const camview::Vec3 up = view.up();
        float mark[3][3];
        for (int c = 0; c < 3; ++c) {
            const float edge = corners[2][c] - corners[1][c];
            mark[0][c] = corners[1][c] + edge * 0.25f;
            mark[1][c] = corners[1][c] + edge * 0.75f;
            mark[2][c] =
                (corners[1][c] + corners[2][c]) / 2 + static_cast<float>(up[c] * depth * 0.2);
        }
        glBegin(GL_TRIANGLES);
        for (const float* vertex : mark) {
            glVertex3fv(vertex);
        }
        glEnd();
        if (textures[i] == 0) {
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glColor3f(1, 1, 1);
        const float s = shares[2 * i];
        const float t = shares[2 * i + 1];
        const float coordinates[4][2] = {{0, 0}, {s, 0}, {s, t}, {0, t}};
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(coordinates[k]);
            glVertex3fv(corners[k + 1]);
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
    glEndList();
    return true;
}

// The list seen from `distance` scene radii away, into the current viewport of width x height.
void drawScene(int width, int height, double distance) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50, static_cast<double>(width) / height, sceneRadius * 0.01, sceneRadius * 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double eye = sceneRadius * distance;
    if (fromAbove) {
        gluLookAt(sceneCentre[0], sceneCentre[1] - eye * 0.2, sceneCentre[2] + eye * 0.5,
                  sceneCentre[0], sceneCentre[1], sceneCentre[2], 0, 1, 0);
    } else {
        gluLookAt(sceneCentre[0], sceneCentre[1] - eye * 0.6, sceneCentre[2] + eye * 0.8,
                  sceneCentre[0], sceneCentre[1], sceneCentre[2], 0, 0, 1);
    }
    if (lit) {
        const GLfloat position[] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
    }
    glCallList(displayList);
}

// The list seen into a cleared rectangle of the window.
void drawView(int x, int y, int width, int height, double distance) {
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawScene(width, height, distance);
}

void onDisplay() {
    drawView(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, 2.2);
    drawView(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, 2.2);
    drawView(INSET_X, INSET_Y, INSET_WIDTH, INSET_HEIGHT, 3.5);
    glutSwapBuffers();
}

void onIdle() { glutPostRedisplay(); }

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: camview_reference_drawing grid|points|frustums PATH\n");
        return 2;
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow("camview reference drawing");
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    displayList = glGenLists(1);
    const std::string mode = argv[1];
    const bool compiled = mode == "grid"       ? compileGrid(argv[2])
                          : mode == "points"   ? compilePoints(argv[2])
                          : mode == "frustums" ? compileFrustums(argv[2])
                                               : false;
    if (!compiled) {
        return 1;
    }
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        // The viewer lights both sides of a scene model.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMainLoop();
    return 0;
}
