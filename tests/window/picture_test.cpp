// The picture stays whole where the world's lines meet it: the overlay over everything also
// near the grid, the camera model's hard edges unbroken over its surface, and the view ray's hit
// point a filled square on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "viewer_window_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct GlPoint {
    double x;  // window pixels from the left edge
    double y;  // window pixels from the bottom edge, as OpenGL counts them
};

// Where a point of the camera model at the home pose (the model's origin at (0, 0, 10)) appears
// in the inset: the observer's start-up transform T(0, 0, -15) Rx(30) Ry(-35) T(2, 3, 0), then
// a 60 degree vertical field of view over the inset's 400 by 250 pixels at (13, 13).
GlPoint projectModelPointInInset(double mx, double my, double mz) {
    double x = mx + 2;
    double y = my + 3;
    double z = mz + 10;
    const double yaw = -35 * PI / 180;
    const double pitch = 30 * PI / 180;
    double t = std::cos(yaw) * x + std::sin(yaw) * z;
    z = -std::sin(yaw) * x + std::cos(yaw) * z;
    x = t;
    t = std::cos(pitch) * y - std::sin(pitch) * z;
    z = std::sin(pitch) * y + std::cos(pitch) * z - 15;
    y = t;
    const double focal = 1 / std::tan(30 * PI / 180);
    const double ndcX = focal / 1.6 * x / -z;
    const double ndcY = focal * y / -z;
    return {13 + (ndcX + 1) / 2 * 400, 13 + (ndcY + 1) / 2 * 250};
}

int brightest(Rgb p) { return std::max(p.r, std::max(p.g, p.b)); }

class PictureTest : public ViewerWindowTest {};

TEST_F(PictureTest, OverlayStaysWholeWhenTheCameraComesCloseToTheGrid) {
    startViewer(true);
    const Screenshot far = pointerAtCentre();
    // 85 steps of 0.1 bring the eye from 10 to 1.5 units above the grid.
    ASSERT_TRUE(session.pressKey("plus", 85));
    const Screenshot near = shotDifferentFrom(far);
    // Every overlay line but the position and the target, which changed, has the same text
    // pixels, as has the help line at the bottom.
    struct Band {
        const char* name;
        PixelRect rect;
    };
    const Band bands[] = {
        {"pointer and title lines", {0, 0, 320, 27}},
        {"axis and angle lines", {0, 53, 320, 68}},
        {"help line", {0, HEIGHT - 14, 480, 14}},
    };
    for (const Band& band : bands) {
        EXPECT_EQ(countTextDifferences(far, near, band.rect), 0) << band.name;
        EXPECT_GT(near.count(band.rect, isWhite), 100) << band.name;
    }
}

TEST_F(PictureTest, HardEdgeRunsUnbrokenOverTheModelsSurface) {
    startViewer(true);
    const Screenshot shot = settledShot();
    // The edge between the body's top face and its right face, both facing the observer.
    const GlPoint from = projectModelPointInInset(0.75, 0.5, 0.3);
    const GlPoint to = projectModelPointInInset(0.75, 0.5, -0.3);
    ASSERT_GT(to.x - from.x, 20) << "the edge is not where the test expects it";
    int columns = 0;
    for (int x = static_cast<int>(from.x) + 4; x < static_cast<int>(to.x) - 3; ++x) {
        const double t = (x + 0.5 - from.x) / (to.x - from.x);
        const int row = HEIGHT - 1 - static_cast<int>(std::floor(from.y + (to.y - from.y) * t));
        // The darkest pixel of the column near the edge: black or half-covered black, well
        // below the lit surface beside it.
        int darkest = 255;
        for (int dy = -2; dy <= 2; ++dy) {
            darkest = std::min(darkest, brightest(shot.at(x, row + dy)));
        }
        EXPECT_LE(darkest, 90) << "column " << x << " near row " << row;
        // The lit surface is there beside the edge.
        EXPECT_TRUE(isModelYellow(shot.at(x, row - 4)) || isModelYellow(shot.at(x, row + 4)))
            << "column " << x << " near row " << row;
        ++columns;
    }
    EXPECT_GE(columns, 20);
}

TEST_F(PictureTest, HitPointOnTheGridIsAFilledSquare) {
    startViewer(true);
    // Looking down and to the right, the line of sight meets the grid away from the axes.
    ASSERT_TRUE(session.movePointer(900, 600));
    const Screenshot shot = shotDifferentFrom(startShot);
    // The 6-pixel square holds 16 pixels whose 3 by 3 neighbourhood is all pure yellow; nothing
    // else in the inset's right part, clear of the camera model, is that yellow and that wide.
    const PixelRect rightPart{INSET.x + 150, INSET.y, INSET.width - 150, INSET.height};
    EXPECT_EQ(shot.countSolid(rightPart, isPureYellow, 1), 16);
}

}  // namespace
