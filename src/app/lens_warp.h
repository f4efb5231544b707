// The main view's lens without OpenGL: the lenses the viewer offers, the pinhole picture's field
// of view that fills the distorted frame, and the grid that warps that picture into the frame.
#pragma once

#include <cstddef>
#include <vector>

#include "camview/cameras/intrinsics.h"
#include "camview/math/matrix4.h"

// What "l" cycles through; DATA_CAMERA is the selected data camera's own lens.
enum class LensChoice { NONE, BARREL, PINCUSHION, FISHEYE, DATA_CAMERA };

// A rectangle of normalised image coordinates in the camera's OpenCV axes (x right, y down): the
// x/z and y/z of the rays through its edges, so top < bottom.
struct NormalisedRect {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A lens as the camera-data library describes it (only the model and its coefficients count).
// The lens sees the frame's normalised points divided by frameUnit and gives rays whose x/z and
// y/z are multiplied by rayUnit: the built-in lenses are made for the frame they show, so that
// k1 = -0.25 bows the same at any field of view (both units the same, the coefficients then
// being relative to that radius), and the fisheye keeps its angles (rayUnit 1, frameUnit its
// focal length relative to the frame's).
struct Lens {
    camview::Intrinsics model;
    double frameUnit = 1;
    double rayUnit = 1;
};

constexpr double LENS_COEFFICIENT_STEP = 0.05;
constexpr double MIN_LENS_COEFFICIENT = -1;
constexpr double MAX_LENS_COEFFICIENT = 1;
// The pinhole picture is rendered out to this angle from the axis and no farther (a pinhole
// cannot reach 90 degrees); the fisheye's circle ends there, and whatever lies beyond stays black.
constexpr double MAX_PINHOLE_HALF_ANGLE_DEGREES = 80;

// The warp grid's cells: at least 64 by 48, fine enough that a cell's straight edges do not show.
constexpr int WARP_COLUMNS = 64;
constexpr int WARP_ROWS = 48;
constexpr std::size_t WARP_VERTEX_COUNT =
    static_cast<std::size_t>(WARP_COLUMNS + 1) * static_cast<std::size_t>(WARP_ROWS + 1);

// The lens of a built-in choice for the frame (the main view's, in normalised coordinates): barrel
// and pincushion are RADIAL with k1 = -0.25 and +0.25, scaled so that the frame's farthest corner
// is the image of the ideal radius 1 (seen through the undistorted lens at k1 = 0); the
// fisheye is an equidistant OPENCV_FISHEYE whose circle of 2 * MAX_PINHOLE_HALF_ANGLE_DEGREES
// touches the frame's top and bottom. NONE and DATA_CAMERA give the pinhole.
Lens builtInLens(LensChoice choice, const NormalisedRect& frame);
// The units of a built-in lens for the frame (see builtInLens), its coefficients left as they are:
// what a change of the frame changes.
void fitLensToFrame(LensChoice choice, const NormalisedRect& frame, Lens& lens);
// A data camera's own lens in its own normalised coordinates; false for a model the library
// cannot project through.
bool dataCameraLens(const camview::Intrinsics& camera, Lens& lens);
// The lens with its coefficient k1 (index 0) or k2 (index 1) moved by step and held within -1 to
// 1; false, the lens unchanged, for a model without that coefficient.
bool stepLensCoefficient(Lens& lens, std::size_t index, double step);

// The normalised rectangle of an OpenGL perspective projection's frustum.
NormalisedRect frameOfProjection(const Matrix4& projection);
// The perspective projection onto the rectangle with the depth rows of projection kept.
Matrix4 projectionOntoRect(const Matrix4& projection, const NormalisedRect& rect);

// One vertex of the warp grid: where it is in the distorted frame (0 to 1 from the left and from
// the bottom) and where it samples the pinhole picture (0 to 1 likewise); seen is false where
// the lens sends the frame's point to a ray outside the pinhole picture or to none.
struct WarpVertex {
    float x = 0;
    float y = 0;
    float s = 0;
    float t = 0;
    bool seen = false;
};

// The grid rows from the frame's top, each left to right, and the pinhole picture it samples.
struct WarpGrid {
    NormalisedRect pinhole;
    std::vector<WarpVertex> vertices;
    const WarpVertex& at(int column, int row) const {
        return vertices[static_cast<std::size_t>(row) * (WARP_COLUMNS + 1) +
                        static_cast<std::size_t>(column)];
    }
};

// The pinhole rectangle that holds the ray of every border pixel of the frame (sampled finer
// than any window's pixels), held within MAX_PINHOLE_HALF_ANGLE_DEGREES; false where no border
// point has a ray.
bool pinholeRectFor(const Lens& lens, const NormalisedRect& frame, NormalisedRect& pinhole);
// Fills the grid for the lens and the frame; the vertices are allocated on the first call only.
bool buildWarpGrid(const Lens& lens, const NormalisedRect& frame, WarpGrid& grid);

// The pinhole picture's grid lines as the lens shows them: GRID_LINE_COLUMNS + 1 lines down and
// GRID_LINE_ROWS + 1 across the pinhole rectangle, evenly spaced, each sampled at
// GRID_LINE_SAMPLES + 1 points, vertical lines first (left to right, each from the top), then
// horizontal ones (top to bottom, each from the left). A point's x, y are its place in the frame
// (0 to 1 from the left and the bottom, beyond where it falls outside); seen is false where the
// lens sends it nowhere. s and t are left at 0.
constexpr int GRID_LINE_COLUMNS = 12;
constexpr int GRID_LINE_ROWS = 8;
constexpr int GRID_LINE_SAMPLES = 64;
constexpr int GRID_LINE_COUNT = GRID_LINE_COLUMNS + 1 + GRID_LINE_ROWS + 1;
constexpr std::size_t GRID_LINE_POINT_COUNT =
    static_cast<std::size_t>(GRID_LINE_COUNT) * (GRID_LINE_SAMPLES + 1);
// Fills lines; allocated on the first call only.
void buildDistortedGridLines(const Lens& lens, const NormalisedRect& frame,
                             const NormalisedRect& pinhole, std::vector<WarpVertex>& lines);

// The camera's own pinhole picture in its normalised coordinates: the rays through its image's
// border with the lens taken away, as its K alone gives them.
NormalisedRect cameraPinholeFrame(const camview::Intrinsics& camera);
// What the undistort grid does with a ray the lens puts outside the photograph: CUT leaves the
// vertex unseen, so that the photograph ends where it was taken; CLAMP samples the nearest edge
// pixel, for a picture that a lens warps back into the photograph's own frame, where the cells
// across the edge would otherwise leave a jagged black margin.
enum class OutsidePhoto { CUT, CLAMP };
// The grid that draws a data camera's photograph undistorted over area, a rectangle of the
// camera's normalised coordinates: vertices evenly over it (x, y from 0 to 1 from the left and
// the bottom), each sampling the photograph where the lens puts that vertex's ray (s, t from 0 to
// 1 from the left and the top, as the photograph's rows run); seen is false where the lens gives
// no pixel, or where outside is CUT and the pixel lies outside the photograph. False for a camera
// without a size or focal lengths, or one whose model the library cannot project.
bool buildUndistortGrid(const camview::Intrinsics& camera, const NormalisedRect& area,
                        OutsidePhoto outside, WarpGrid& grid);
// The same over the camera's own pinhole picture (cameraPinholeFrame), cut at its edges.
bool buildUndistortGrid(const camview::Intrinsics& camera, WarpGrid& grid);
