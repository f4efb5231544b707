// The main view's picture through its lens, on the warp grid: a picture texture takes the
// pinhole picture by glCopyTexSubImage2D each frame.
#include "app/lens_drawing.h"

#include <GL/freeglut.h>

#include "app/camera.h"
#include "app/gl_vertex.h"
#include "app/overlay.h"
#include "app/picture_texture.h"

namespace {

// Cyan: neither the grid's olive nor any axis colour.
constexpr float GRID_LINE_COLOUR[4] = {0, 1, 1, 0.8f};

// The pinhole picture, copied each frame a lens is on.
PictureTexture pinholePicture;

}  // namespace

void drawWarpCells(const WarpGrid& grid, const WarpCellArea& area, float sShare, float tShare) {
    glBegin(GL_QUADS);
    for (int row = 0; row < WARP_ROWS; ++row) {
        for (int column = 0; column < WARP_COLUMNS; ++column) {
            const WarpVertex* corners[4] = {&grid.at(column, row + 1),
                                            &grid.at(column + 1, row + 1),
                                            &grid.at(column + 1, row), &grid.at(column, row)};
            if (!corners[0]->seen || !corners[1]->seen || !corners[2]->seen || !corners[3]->seen) {
                continue;
            }
            for (const WarpVertex* corner : corners) {
                glTexCoord2f(corner->s * sShare, corner->t * tShare);
                glVertex2f(area.left + corner->x * area.width,
                           area.bottom + corner->y * area.height);
            }
        }
    }
    glEnd();
}

namespace {

constexpr int BORDER_VERTEX_COUNT = 2 * (WARP_COLUMNS + WARP_ROWS);

// The grid's border vertex k, clockwise round the frame from its top-left corner.
const WarpVertex& borderVertex(const WarpGrid& grid, int k) {
    if (k < WARP_COLUMNS) {
        return grid.at(k, 0);
    }
    k -= WARP_COLUMNS;
    if (k < WARP_ROWS) {
        return grid.at(WARP_COLUMNS, k);
    }
    k -= WARP_ROWS;
    if (k < WARP_COLUMNS) {
        return grid.at(WARP_COLUMNS - k, WARP_ROWS);
    }
    return grid.at(0, WARP_ROWS - (k - WARP_COLUMNS));
}

// The world point depth ahead of the eye on the ray the vertex samples: the pinhole picture's
// point in the camera's OpenCV axes, turned into the viewer's (y up, looking down -z).
Vector3 rayPoint(const WarpGrid& grid, const WarpVertex& v, float depth) {
    const NormalisedRect& p = grid.pinhole;
    const double x = p.left + static_cast<double>(v.s) * (p.right - p.left);
    const double y = p.bottom - static_cast<double>(v.t) * (p.bottom - p.top);
    return cameraMatrix *
           Vector3(static_cast<float>(x) * depth, static_cast<float>(-y) * depth, -depth);
}

void drawBorderOutline(const WarpGrid& grid, float depth) {
    bool inStrip = false;
    for (int k = 0; k <= BORDER_VERTEX_COUNT; ++k) {
        const WarpVertex& v = borderVertex(grid, k % BORDER_VERTEX_COUNT);
        if (!v.seen) {
            if (inStrip) {
                glEnd();
            }
            inStrip = false;
            continue;
        }
        if (!inStrip) {
            glBegin(GL_LINE_STRIP);
            inStrip = true;
        }
        vertex(rayPoint(grid, v, depth));
    }
    if (inStrip) {
        glEnd();
    }
}

// The rays through the frame's corners, from fromZ ahead of the eye (0: from the eye) to toZ.
void drawCornerRays(const WarpGrid& grid, float fromZ, float toZ) {
    glBegin(GL_LINES);
    for (const WarpVertex* corner : {&grid.at(0, 0), &grid.at(WARP_COLUMNS, 0),
                                     &grid.at(WARP_COLUMNS, WARP_ROWS), &grid.at(0, WARP_ROWS)}) {
        if (corner->seen) {
            vertex(fromZ > 0 ? rayPoint(grid, *corner, fromZ) : cameraPosition);
            vertex(rayPoint(grid, *corner, toZ));
        }
    }
    glEnd();
}

}  // namespace

Matrix4 lensPictureProjection(const Matrix4& projection, const WarpGrid& grid) {
    return projectionOntoRect(projection, grid.pinhole);
}

void drawPictureThroughLens(const WarpGrid& grid, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    copyScreenToPictureTexture(pinholePicture, x, y, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor3f(1, 1, 1);
    pushScreenMatrices(width, height);
    // In viewport pixels; the cells that see no ray stay the cleared black.
    drawWarpCells(grid, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                  pinholePicture.sShare(), pinholePicture.tShare());
    popScreenMatrices();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void drawFrustumOutlinesThroughLens(const WarpGrid& grid, float nearZ, float farZ) {
    drawBorderOutline(grid, nearZ);
    drawBorderOutline(grid, farZ);
    drawCornerRays(grid, 0, farZ);
}

void drawFarEndThroughLens(const WarpGrid& grid, float fromZ, float farZ) {
    drawCornerRays(grid, fromZ, farZ);
    drawBorderOutline(grid, farZ);
}

bool middlesRectangleThroughLens(const WarpGrid& grid, float depth, FrustumRectangle& rectangle) {
    const WarpVertex& centre = grid.at(WARP_COLUMNS / 2, WARP_ROWS / 2);
    const WarpVertex& right = grid.at(WARP_COLUMNS, WARP_ROWS / 2);
    const WarpVertex& top = grid.at(WARP_COLUMNS / 2, 0);
    if (!centre.seen || !right.seen || !top.seen) {
        return false;
    }
    const Vector3 middle = rayPoint(grid, centre, depth);
    const Vector3 halfRight = rayPoint(grid, right, depth) - middle;
    const Vector3 halfUp = rayPoint(grid, top, depth) - middle;
    rectangle = {{middle - halfRight - halfUp, middle + halfRight - halfUp,
                  middle + halfRight + halfUp, middle - halfRight + halfUp}};
    return true;
}

void drawDistortedGridLines(const std::vector<WarpVertex>& lines, int width, int height) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1);
    glColor4fv(GRID_LINE_COLOUR);
    pushScreenMatrices(width, height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (int line = 0; line < GRID_LINE_COUNT; ++line) {
        glBegin(GL_LINE_STRIP);
        for (int sample = 0; sample <= GRID_LINE_SAMPLES; ++sample) {
            const WarpVertex& point =
                lines[static_cast<std::size_t>(line) * (GRID_LINE_SAMPLES + 1) +
                      static_cast<std::size_t>(sample)];
            if (!point.seen) {
                glEnd();
                glBegin(GL_LINE_STRIP);
                continue;
            }
            glVertex2f(point.x * w, point.y * h);
        }
        glEnd();
    }
    popScreenMatrices();
    glPopAttrib();
}
