// The intrinsics projection on a 200 x 100 image with fx 100, fy 50 and the principal point at
// (50, 30), off the centre on both axes, near 1 and far 11: every value worked out by hand.
#include <gtest/gtest.h>

#include "camview/math/intrinsics_projection.h"

namespace {

// glFrustum(l, r, b, t, n, f) with l = -n·cx/fx = -0.5, r = n·(W - cx)/fx = 1.5,
// b = -n·(H - cy)/fy = -1.4, t = n·cy/fy = 0.6.
TEST(IntrinsicsProjection, IsTheFrustumOfTheImageSeenFromThePrincipalPoint) {
    const Matrix4 p = intrinsicsProjection(100, 50, 50, 30, 200, 100, 1, 11);
    const float expected[16] = {1,    0,     0,     0,   // 2fx/W
                                0,    1,     0,     0,   // 2fy/H
                                0.5f, -0.4f, -1.2f, -1,  // (r+l)/(r-l), (t+b)/(t-b), -(f+n)/(f-n)
                                0,    0,     -2.2f, 0};  // -2fn/(f-n)
    for (int k = 0; k < 16; ++k) {
        EXPECT_FLOAT_EQ(p[k], expected[k]) << "element " << k;
    }
}

// The point that lands on pixel (u, v) at depth d lies at (d(u - cx)/fx, -d(v - cy)/fy, -d) in
// the eye's OpenGL coordinates; it must come out at x = 2u/W - 1, y = 1 - 2v/H (the image's top
// row is y = 1), and its depth at -1 on the near plane and 1 on the far one.
TEST(IntrinsicsProjection, SendsEachPixelToItsPlaceInTheWindow) {
    const Matrix4 p = intrinsicsProjection(100, 50, 50, 30, 200, 100, 1, 11);
    struct Case {
        double u, v, depth;
        float x, y, z;  // normalised device coordinates
    };
    const Case cases[] = {
        {0, 0, 1, -1, 1, -1},            // the image's top-left corner on the near plane
        {200, 100, 11, 1, -1, 1},        // the bottom-right corner on the far plane
        {50, 30, 2, -0.5f, 0.4f, 0.1f},  // the principal point: on the axis, off the centre
        {150, 80, 2, 0.5f, -0.6f, 0.1f},
    };
    for (const Case& c : cases) {
        const Vector3 eye(static_cast<float>(c.depth * (c.u - 50) / 100),
                          static_cast<float>(-c.depth * (c.v - 30) / 50),
                          static_cast<float>(-c.depth));
        const Vector3 clip = p * eye;
        const float w = -eye.z;  // the bottom row (0, 0, -1, 0)
        EXPECT_NEAR(clip.x / w, c.x, 1e-6f) << "pixel " << c.u << ", " << c.v;
        EXPECT_NEAR(clip.y / w, c.y, 1e-6f) << "pixel " << c.u << ", " << c.v;
        EXPECT_NEAR(clip.z / w, c.z, 1e-6f) << "pixel " << c.u << ", " << c.v;
    }
}

}  // namespace
