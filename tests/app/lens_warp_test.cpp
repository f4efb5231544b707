// The main view's lenses and warp grid: vertices against the lens formulas, the identity grid of
// the pinhole, and the pinhole picture wide enough for every border pixel of the frame.
#include "app/lens_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camview/cameras/distortion.h"
#include "camview/math/projection_matrices.h"

namespace {

// A 4:3 frame one normalised unit high above and below the axis: 90 degrees vertically.
const NormalisedRect FRAME{-4.0 / 3, 4.0 / 3, -1, 1};

// The ideal normalised point a vertex samples, read back from its texture coordinates.
camview::Vec2 sampledPoint(const WarpGrid& grid, int column, int row) {
    const WarpVertex& vertex = grid.at(column, row);
    const NormalisedRect& p = grid.pinhole;
    return {p.left + vertex.s * (p.right - p.left), p.bottom - vertex.t * (p.bottom - p.top)};
}

TEST(LensWarpTest, VerticesSampleTheRaysTheLensFormulaGives) {
    // Solved by Newton's method on r (1 + k1 r²) = r_d in a short script, the lens unit being the
    // frame's half-diagonal 5/3 divided by 1 + k1; the corners are exact by construction.
    struct Case {
        LensChoice choice;
        int column;
        int row;
        double x;
        double y;
    };
    const Case cases[] = {
        {LensChoice::BARREL, 32, 0, 0.0, -1.060355946515028},
        {LensChoice::BARREL, 0, 0, -16.0 / 9, -4.0 / 3},
        {LensChoice::BARREL, 16, 12, -0.6929917158503508, -0.5197437868877631},
        {LensChoice::PINCUSHION, 32, 0, 0.0, -0.8981240776249466},
        {LensChoice::PINCUSHION, 64, 48, 16.0 / 15, 0.8},
        {LensChoice::PINCUSHION, 16, 12, -0.6154453209669849, -0.4615839907252387},
        // Equidistant: the frame's half-height is 80 degrees, so the top edge's middle is the ray
        // at 80 degrees and a third of the way across, 2/3 * 80 degrees.
        {LensChoice::FISHEYE, 32, 0, 0.0, -5.671281819617707},
        {LensChoice::FISHEYE, 16, 24, -1.343233110768456, 0.0},
    };
    for (const Case& c : cases) {
        WarpGrid grid;
        ASSERT_TRUE(buildWarpGrid(builtInLens(c.choice, FRAME), FRAME, grid));
        const camview::Vec2 point = sampledPoint(grid, c.column, c.row);
        const WarpVertex& vertex = grid.at(c.column, c.row);
        EXPECT_TRUE(vertex.seen) << c.column << "," << c.row;
        EXPECT_NEAR(point[0], c.x, 2e-6 * std::fabs(grid.pinhole.right))
            << c.column << "," << c.row;
        EXPECT_NEAR(point[1], c.y, 2e-6 * std::fabs(grid.pinhole.bottom))
            << c.column << "," << c.row;
        EXPECT_EQ(vertex.x, static_cast<float>(c.column) / WARP_COLUMNS);
        EXPECT_EQ(vertex.y, 1 - static_cast<float>(c.row) / WARP_ROWS);
    }
}

TEST(LensWarpTest, ThePinholeGivesTheIdentityGrid) {
    WarpGrid grid;
    ASSERT_TRUE(buildWarpGrid(builtInLens(LensChoice::NONE, FRAME), FRAME, grid));
    EXPECT_EQ(grid.vertices.size(), WARP_VERTEX_COUNT);
    EXPECT_DOUBLE_EQ(grid.pinhole.left, FRAME.left);
    EXPECT_DOUBLE_EQ(grid.pinhole.right, FRAME.right);
    EXPECT_DOUBLE_EQ(grid.pinhole.top, FRAME.top);
    EXPECT_DOUBLE_EQ(grid.pinhole.bottom, FRAME.bottom);
    for (const WarpVertex& vertex : grid.vertices) {
        EXPECT_TRUE(vertex.seen);
        EXPECT_NEAR(vertex.s, vertex.x, 1e-6);
        EXPECT_NEAR(vertex.t, vertex.y, 1e-6);
    }
}

// Every border pixel of an 800 by 600 window has its ray inside the pinhole picture, for each
// lens and for a data camera's OPENCV lens with an off-centre principal point.
TEST(LensWarpTest, ThePinholePictureHoldsEveryBorderPixel) {
    constexpr int WIDTH = 800;
    constexpr int HEIGHT = 600;
    const NormalisedRect offCentre{-1.1, 0.9, -0.7, 0.8};
    Lens opencv;
    camview::Intrinsics camera;
    camera.model = camview::CameraModel::OPENCV;
    camera.distortion = {-0.2, 0.05, 0.001, -0.002};
    ASSERT_TRUE(dataCameraLens(camera, opencv));
    struct Case {
        const char* name;
        Lens lens;
        NormalisedRect frame;
        int leastChecked;  // the fisheye's circle leaves most of the border black
    };
    const Case cases[] = {
        {"barrel", builtInLens(LensChoice::BARREL, FRAME), FRAME, 2 * (WIDTH + HEIGHT)},
        {"pincushion", builtInLens(LensChoice::PINCUSHION, FRAME), FRAME, 2 * (WIDTH + HEIGHT)},
        {"fisheye", builtInLens(LensChoice::FISHEYE, FRAME), FRAME, 50},
        // The same fisheye on a frame inside its circle, 60 degrees at the corners.
        {"fisheye inside",
         builtInLens(LensChoice::FISHEYE, FRAME),
         {-0.6, 0.6, -0.45, 0.45},
         2 * (WIDTH + HEIGHT)},
        {"opencv", opencv, offCentre, 2 * (WIDTH + HEIGHT)},
    };
    const double widest = std::tan(80 * std::acos(-1.0) / 180);
    for (const Case& c : cases) {
        NormalisedRect pinhole;
        ASSERT_TRUE(pinholeRectFor(c.lens, c.frame, pinhole)) << c.name;
        int checked = 0;
        for (int i = 0; i < 2 * (WIDTH + HEIGHT); ++i) {
            // Pixel centres along the top, bottom, left and right edges.
            const bool horizontal = i < 2 * WIDTH;
            const int n = horizontal ? i % WIDTH : (i - 2 * WIDTH) % HEIGHT;
            const bool first = horizontal ? i < WIDTH : i - 2 * WIDTH < HEIGHT;
            const double u =
                horizontal ? (n + 0.5) / WIDTH : (first ? 0.5 / WIDTH : 1 - 0.5 / WIDTH);
            const double v =
                horizontal ? (first ? 0.5 / HEIGHT : 1 - 0.5 / HEIGHT) : (n + 0.5) / HEIGHT;
            const camview::Vec2 distorted{
                (c.frame.left + u * (c.frame.right - c.frame.left)) / c.lens.frameUnit,
                (c.frame.top + v * (c.frame.bottom - c.frame.top)) / c.lens.frameUnit};
            camview::Vec2 ideal{};
            if (!camview::undistortPoint(c.lens.model, distorted, ideal)) {
                continue;  // beyond the fisheye's 90 degrees: no ray at all
            }
            const double x = ideal[0] * c.lens.rayUnit;
            const double y = ideal[1] * c.lens.rayUnit;
            // The picture stops at 80 degrees from the axis; rays beyond stay black.
            if (std::fabs(x) >= widest || std::fabs(y) >= widest) {
                continue;
            }
            ++checked;
            EXPECT_GE(x, pinhole.left - 1e-12) << c.name << " pixel " << i;
            EXPECT_LE(x, pinhole.right + 1e-12) << c.name << " pixel " << i;
            EXPECT_GE(y, pinhole.top - 1e-12) << c.name << " pixel " << i;
            EXPECT_LE(y, pinhole.bottom + 1e-12) << c.name << " pixel " << i;
        }
        EXPECT_GE(checked, c.leastChecked) << c.name;
    }
}

TEST(LensWarpTest, CoefficientsStepWithinTheirRangeAndOnlyWhereTheModelHasThem) {
    Lens lens = builtInLens(LensChoice::BARREL, FRAME);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(stepLensCoefficient(lens, 0, -LENS_COEFFICIENT_STEP));
    }
    EXPECT_EQ(lens.model.distortion[0], -1.0);
    ASSERT_TRUE(stepLensCoefficient(lens, 1, LENS_COEFFICIENT_STEP));
    EXPECT_DOUBLE_EQ(lens.model.distortion[1], 0.05);
    Lens none = builtInLens(LensChoice::NONE, FRAME);
    EXPECT_FALSE(stepLensCoefficient(none, 0, LENS_COEFFICIENT_STEP));
    Lens simpleRadial;
    simpleRadial.model.model = camview::CameraModel::SIMPLE_RADIAL;
    simpleRadial.model.distortion = {0.1};
    EXPECT_FALSE(stepLensCoefficient(simpleRadial, 1, LENS_COEFFICIENT_STEP));
    EXPECT_EQ(simpleRadial.model.distortion[0], 0.1);
}

// The frame read off the default perspective, and the projection onto a wider rectangle that
// keeps its depth rows.
TEST(LensWarpTest, ProjectionsAndRectanglesConvertBothWays) {
    const Matrix4 projection = perspectiveMatrix(90, 4.0f / 3, 1, 1000);
    const NormalisedRect frame = frameOfProjection(projection);
    EXPECT_NEAR(frame.left, -4.0 / 3, 1e-6);
    EXPECT_NEAR(frame.right, 4.0 / 3, 1e-6);
    EXPECT_NEAR(frame.top, -1, 1e-6);
    EXPECT_NEAR(frame.bottom, 1, 1e-6);
    const NormalisedRect wider{-2.5, 1.5, -2, 1};
    const Matrix4 onto = projectionOntoRect(projection, wider);
    const NormalisedRect back = frameOfProjection(onto);
    EXPECT_NEAR(back.left, wider.left, 1e-6);
    EXPECT_NEAR(back.right, wider.right, 1e-6);
    EXPECT_NEAR(back.top, wider.top, 1e-6);
    EXPECT_NEAR(back.bottom, wider.bottom, 1e-6);
    for (int i : {2, 3, 6, 7, 10, 11, 14, 15}) {
        EXPECT_EQ(onto[i], projection[i]) << i;
    }
}

// The pinhole picture's grid lines through the lens: straight for the pinhole; for the barrel the
// pinhole rectangle's corners land on the frame's corners and the left line's middle beyond the
// frame's left edge, where the formula puts it: the line bows outwards.
TEST(LensWarpTest, GridLinesAreStraightThroughThePinholeAndBowThroughTheBarrel) {
    std::vector<WarpVertex> lines;
    WarpGrid grid;
    ASSERT_TRUE(buildWarpGrid(builtInLens(LensChoice::NONE, FRAME), FRAME, grid));
    buildDistortedGridLines(builtInLens(LensChoice::NONE, FRAME), FRAME, grid.pinhole, lines);
    ASSERT_EQ(lines.size(), GRID_LINE_POINT_COUNT);
    for (int line = 0; line <= GRID_LINE_COLUMNS; ++line) {
        for (int sample = 0; sample <= GRID_LINE_SAMPLES; ++sample) {
            const WarpVertex& point =
                lines[static_cast<std::size_t>(line) * (GRID_LINE_SAMPLES + 1) +
                      static_cast<std::size_t>(sample)];
            EXPECT_TRUE(point.seen);
            EXPECT_NEAR(point.x, static_cast<float>(line) / GRID_LINE_COLUMNS, 1e-6) << line;
        }
    }

    const Lens barrel = builtInLens(LensChoice::BARREL, FRAME);
    ASSERT_TRUE(buildWarpGrid(barrel, FRAME, grid));
    buildDistortedGridLines(barrel, FRAME, grid.pinhole, lines);
    const WarpVertex& topLeft = lines[0];
    EXPECT_NEAR(topLeft.x, 0, 1e-6);
    EXPECT_NEAR(topLeft.y, 1, 1e-6);
    // The left line's middle: the pinhole's left edge at x = -16/9, in the lens's unit 20/9 a
    // radius of 0.8, which the lens takes to 0.8 (1 - 0.25 * 0.64) = 0.672, that is x = -1.4933.
    const WarpVertex& leftMiddle = lines[GRID_LINE_SAMPLES / 2];
    EXPECT_NEAR(leftMiddle.x, (-0.672 * 20 / 9 + 4.0 / 3) / (8.0 / 3), 1e-6);
    EXPECT_NEAR(leftMiddle.y, 0.5, 1e-6);
}

// The undistortion grid of a photograph samples each pinhole pixel where the lens puts its ray:
// worked out by hand for SIMPLE_RADIAL k1 = -0.1 at the left edge's middle, the ray
// (-0.64, 0), r² = 0.4096, scaled by 1 - 0.04096 to x = -0.6137856, the pixel 13.1072 of 640.
TEST(LensWarpTest, TheUndistortGridSamplesThePhotographWhereTheLensPutsEachRay) {
    camview::Intrinsics camera;
    camera.model = camview::CameraModel::SIMPLE_RADIAL;
    camera.width = 640;
    camera.height = 480;
    camera.fx = camera.fy = 500;
    camera.cx = 320;
    camera.cy = 240;
    camera.distortion = {-0.1};
    WarpGrid grid;
    ASSERT_TRUE(buildUndistortGrid(camera, grid));
    const WarpVertex& leftMiddle = grid.at(0, WARP_ROWS / 2);
    EXPECT_TRUE(leftMiddle.seen);
    EXPECT_NEAR(leftMiddle.s, 13.1072 / 640, 1e-6);
    EXPECT_NEAR(leftMiddle.t, 0.5, 1e-6);
    EXPECT_EQ(leftMiddle.x, 0);
    EXPECT_EQ(leftMiddle.y, 0.5f);
    const WarpVertex& centre = grid.at(WARP_COLUMNS / 2, WARP_ROWS / 2);
    EXPECT_NEAR(centre.s, 0.5, 1e-6);
    EXPECT_NEAR(centre.t, 0.5, 1e-6);

    // The pinhole: the identity grid, every vertex seen.
    camera.model = camview::CameraModel::SIMPLE_PINHOLE;
    camera.distortion.clear();
    ASSERT_TRUE(buildUndistortGrid(camera, grid));
    for (const WarpVertex& vertex : grid.vertices) {
        EXPECT_TRUE(vertex.seen);
        EXPECT_NEAR(vertex.s, vertex.x, 1e-6);
        EXPECT_NEAR(vertex.t, 1 - vertex.y, 1e-6);
    }
    camera.fx = 0;
    EXPECT_FALSE(buildUndistortGrid(camera, grid));
}

// Over an area twice the camera's pinhole picture, the rays beyond the photograph are cut, or
// sample its nearest edge pixel where they are clamped; the centre stays on the principal point.
TEST(LensWarpTest, TheUndistortGridCutsOrClampsRaysOutsideThePhotograph) {
    camview::Intrinsics camera;
    camera.model = camview::CameraModel::SIMPLE_RADIAL;
    camera.width = 640;
    camera.height = 480;
    camera.fx = camera.fy = 500;
    camera.cx = 320;
    camera.cy = 240;
    camera.distortion = {-0.1};
    const NormalisedRect frame = cameraPinholeFrame(camera);
    EXPECT_EQ(frame.left, -0.64);
    EXPECT_EQ(frame.right, 0.64);
    EXPECT_EQ(frame.top, -0.48);
    EXPECT_EQ(frame.bottom, 0.48);
    const NormalisedRect twice{-1.28, 1.28, -0.96, 0.96};
    WarpGrid cut;
    WarpGrid clamped;
    ASSERT_TRUE(buildUndistortGrid(camera, twice, OutsidePhoto::CUT, cut));
    ASSERT_TRUE(buildUndistortGrid(camera, twice, OutsidePhoto::CLAMP, clamped));
    EXPECT_FALSE(cut.at(0, 0).seen);
    EXPECT_TRUE(clamped.at(0, 0).seen);
    EXPECT_EQ(clamped.at(0, 0).s, 0);
    EXPECT_EQ(clamped.at(0, 0).t, 0);
    EXPECT_EQ(clamped.at(WARP_COLUMNS, WARP_ROWS / 2).s, 1);
    for (const WarpGrid* grid : {&cut, &clamped}) {
        const WarpVertex& centre = grid->at(WARP_COLUMNS / 2, WARP_ROWS / 2);
        EXPECT_TRUE(centre.seen);
        EXPECT_NEAR(centre.s, 0.5, 1e-6);
        EXPECT_NEAR(centre.t, 0.5, 1e-6);
    }
}

}  // namespace
