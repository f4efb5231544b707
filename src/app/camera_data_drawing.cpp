// The views' frustums, photographs and up marks, the trajectory's line and the sparse points.
#include "app/camera_data_drawing.h"

#include <GL/freeglut.h>

#include "app/view_photos.h"
#include "app/view_selection.h"
#include "app/world_data.h"

namespace {

// Cyan, apart from the magenta of the main view's frustum; the selected one orange.
constexpr float FRUSTUM_COLOUR[3] = {0.3f, 0.85f, 1};
constexpr float SELECTED_COLOUR[3] = {1, 0.6f, 0.1f};
constexpr float TRAJECTORY_COLOUR[3] = {0.9f, 0.9f, 0.5f};
constexpr float FRUSTUM_LINE_WIDTH = 1.5f;
constexpr float SELECTED_LINE_WIDTH = 3;
constexpr float POINT_SIZE = 2;

void vertex(const Vector3& v) { glVertex3f(v.x, v.y, v.z); }

Vector3 corner(const ViewGlyph& glyph, int i, float depth) {
    return glyph.centre + glyph.corners[i] * depth;
}

// Inside drawPhotos' texturing: one quad with the view's texture bound.
void drawPhoto(int view, const ViewGlyph& glyph, float depth) {
    float s = 0;
    float t = 0;
    const unsigned int texture = photoTexture(view, s, t);
    if (texture == 0) {
        return;
    }
    // Top-left, top-right, bottom-right, bottom-left: the picture's rows run from its top.
    const float texCoords[4][2] = {{0, 0}, {s, 0}, {s, t}, {0, t}};
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2fv(texCoords[i]);
        vertex(corner(glyph, i, depth));
    }
    glEnd();
}

// The frustum's side edges and its image plane's outline, inside glBegin(GL_LINES).
void addFrustumEdges(const ViewGlyph& glyph, float depth) {
    for (int i = 0; i < 4; ++i) {
        vertex(glyph.centre);
        vertex(corner(glyph, i, depth));
    }
    for (int i = 0; i < 4; ++i) {
        vertex(corner(glyph, i, depth));
        vertex(corner(glyph, (i + 1) % 4, depth));
    }
}

// The up mark, inside glBegin(GL_TRIANGLES): a triangle on the top edge (corners 0 and 1),
// pointing the image's up.
void addUpMark(const ViewGlyph& glyph, float depth) {
    const Vector3 left = corner(glyph, 0, depth);
    const Vector3 right = corner(glyph, 1, depth);
    vertex(left * 0.75f + right * 0.25f);
    vertex(left * 0.25f + right * 0.75f);
    vertex(glyph.centre + glyph.upMark * depth);
}

void drawFrustumLines(const ViewGlyph& glyph, float depth) {
    glBegin(GL_LINES);
    addFrustumEdges(glyph, depth);
    glEnd();
    glBegin(GL_TRIANGLES);
    addUpMark(glyph, depth);
    glEnd();
}

bool isDrawn(int view) { return !isTrajectory() || view % trajectoryStride() == 0; }

// The frustums other than the selected one in one batch of lines and one of triangles: the
// renderer pays for every primitive it is handed, and a thousand views drawn one by one cost
// more than their vertices.
void drawFrustumBatch(const std::vector<ViewGlyph>& glyphs, float depth, int selected) {
    glColor3fv(FRUSTUM_COLOUR);
    glLineWidth(FRUSTUM_LINE_WIDTH);
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (isDrawn(static_cast<int>(i)) && static_cast<int>(i) != selected) {
            addFrustumEdges(glyphs[i], depth);
        }
    }
    glEnd();
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (isDrawn(static_cast<int>(i)) && static_cast<int>(i) != selected) {
            addUpMark(glyphs[i], depth);
        }
    }
    glEnd();
}

// The photographs, then the frustums over them; from the selected view, its own frustum and
// photograph are left out.
void drawViews(bool fromSelectedView) {
    const float depth = frustumDepth();
    const std::vector<ViewGlyph>& glyphs = viewGlyphs().views;
    const int selected = selectedView();
    if (!fromSelectedView) {
        // Texturing is set once for all the photographs: each change of state between two
        // primitives costs the renderer a flush.
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const int view = static_cast<int>(i);
            if (isDrawn(view) || view == selected) {
                drawPhoto(view, glyphs[i], depth);
            }
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    drawFrustumBatch(glyphs, depth, selected);
    if (selected >= 0 && static_cast<std::size_t>(selected) < glyphs.size() && !fromSelectedView) {
        glColor3fv(SELECTED_COLOUR);
        glLineWidth(SELECTED_LINE_WIDTH);
        drawFrustumLines(glyphs[static_cast<std::size_t>(selected)], depth);
    }
    glLineWidth(1);
}

void drawTrajectoryLine() {
    glColor3fv(TRAJECTORY_COLOUR);
    glBegin(GL_LINE_STRIP);
    for (const ViewGlyph& glyph : viewGlyphs().views) {
        vertex(glyph.centre);
    }
    glEnd();
}

void drawPoints(const std::vector<float>& positions, const std::vector<std::uint8_t>& colours) {
    if (positions.empty()) {
        return;
    }
    glPointSize(POINT_SIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(positions.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPointSize(1);
}

}  // namespace

void drawCameraData(bool fromSelectedView) {
    if (!hasCameraData()) {
        return;
    }
    uploadDecodedPhotos();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_TEXTURE_BIT |
                 GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawPoints(pointPositions(), pointColours());
    if (isTrajectory()) {
        drawTrajectoryLine();
    }
    drawViews(fromSelectedView);
    glPopAttrib();
}

void drawPointCloud() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    drawPoints(pointCloudPositions(), pointCloudColours());
    glPopAttrib();
}

void drawViewIds() {
    const float depth = frustumDepth();
    const std::vector<ViewGlyph>& glyphs = viewGlyphs().views;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (!isDrawn(static_cast<int>(i))) {
            continue;
        }
        const std::size_t id = i + 1;
        glColor3ub(static_cast<GLubyte>(id & 0xFF), static_cast<GLubyte>((id >> 8) & 0xFF),
                   static_cast<GLubyte>((id >> 16) & 0xFF));
        // The image plane filled, and the edges thick enough to hit with a pointer.
        glBegin(GL_QUADS);
        for (int c = 0; c < 4; ++c) {
            vertex(corner(glyphs[i], c, depth));
        }
        glEnd();
        drawFrustumLines(glyphs[i], depth);
    }
}

int viewIdOfColour(unsigned char r, unsigned char g, unsigned char b) {
    const int id = r | (g << 8) | (b << 16);
    return id == 0 || id > static_cast<int>(viewGlyphs().views.size()) ? -1 : id - 1;
}
