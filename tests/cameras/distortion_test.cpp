// The lens models: distorted points worked out by hand (or by a short script whose results are
// pinned), the round trip from every pixel of an image and back, and maupertuis's camera
// projecting a point onto the pixel where the file observed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "camview/cameras/distortion.h"

namespace {

using camview::CameraModel;
using camview::Intrinsics;
using camview::Vec2;

Intrinsics camera(CameraModel model, std::vector<double> distortion) {
    Intrinsics intrinsics;
    intrinsics.model = model;
    intrinsics.width = 640;
    intrinsics.height = 480;
    intrinsics.fx = 500;
    intrinsics.fy = 510;
    intrinsics.cx = 330;
    intrinsics.cy = 235;
    intrinsics.distortion = std::move(distortion);
    return intrinsics;
}

// The ideal point (0.1, 0.2): r² = 0.05.
TEST(Distortion, DistortsAsEachModelsFormulaSays) {
    struct Case {
        const char* what;
        Intrinsics intrinsics;
        Vec2 expected;
    };
    const Case cases[] = {
        {"pinhole", camera(CameraModel::PINHOLE, {}), {0.1, 0.2}},
        // (u, v)(1 + k r²) = (0.1, 0.2)·1.005.
        {"SIMPLE_RADIAL",
         camera(CameraModel::SIMPLE_RADIAL, {0.1}),
         {0.10049999999999999, 0.20099999999999998}},
        // (u, v)(1 + k1 r² + k2 r⁴) = (0.1, 0.2)·1.005025.
        {"RADIAL", camera(CameraModel::RADIAL, {0.1, 0.01}), {0.1005025, 0.201005}},
        // du = u·0.005025 + 2·0.001·0.02 + 0.002·(0.05 + 0.02) = 0.0006825,
        // dv = v·0.005025 + 2·0.002·0.02 + 0.001·(0.05 + 0.08) = 0.001215.
        {"OPENCV", camera(CameraModel::OPENCV, {0.1, 0.01, 0.001, 0.002}), {0.1006825, 0.201215}},
        // The rational radial factor (1 + k1 r² + k2 r⁴ + k3 r⁶) / (1 + k4 r² + k5 r⁴ + k6 r⁶).
        {"FULL_OPENCV",
         camera(CameraModel::FULL_OPENCV, {0.1, 0.01, 0.001, 0.002, 0.001, 0.05, 0.002, 0.0001}),
         {0.10043138153610975, 0.2007127630722195}},
    };
    for (const Case& row : cases) {
        Vec2 distorted{};
        ASSERT_TRUE(camview::distortPoint(row.intrinsics, {0.1, 0.2}, distorted)) << row.what;
        EXPECT_NEAR(distorted[0], row.expected[0], 1e-15) << row.what;
        EXPECT_NEAR(distorted[1], row.expected[1], 1e-15) << row.what;
    }
    // Kannala-Brandt on (0.3, 0.4): θ = atan 0.5, θd = θ(1 + k1 θ² + k2 θ⁴ + k3 θ⁶ + k4 θ⁸),
    // the point scaled by θd / 0.5.
    Vec2 fisheye{};
    ASSERT_TRUE(camview::distortPoint(
        camera(CameraModel::OPENCV_FISHEYE, {0.1, 0.01, 0.001, 0.0001}), {0.3, 0.4}, fisheye));
    EXPECT_NEAR(fisheye[0], 0.28430013877114374, 1e-15);
    EXPECT_NEAR(fisheye[1], 0.3790668516948583, 1e-15);

    // A pixel is f·(distorted) + c: OPENCV's (0.1006825, 0.201215) at depth 2.
    Vec2 pixel{};
    ASSERT_TRUE(camview::projectPoint(camera(CameraModel::OPENCV, {0.1, 0.01, 0.001, 0.002}),
                                      {0.2, 0.4, 2}, pixel));
    EXPECT_NEAR(pixel[0], 500 * 0.1006825 + 330, 1e-12);
    EXPECT_NEAR(pixel[1], 510 * 0.201215 + 235, 1e-12);
}

// Every pixel of a grid over the whole image, corners included, unprojected and projected again,
// comes back within 1e-6 pixels, with the coefficients of real lenses.
TEST(Distortion, UndistortsEveryPixelOfTheImageBackWithinAMillionthOfAPixel) {
    const Intrinsics cameras[] = {
        camera(CameraModel::SIMPLE_PINHOLE, {}),
        camera(CameraModel::SIMPLE_RADIAL, {-0.12}),
        camera(CameraModel::RADIAL, {-0.28, 0.07}),
        camera(CameraModel::OPENCV, {-0.28, 0.07, 0.0012, -0.0009}),
        camera(CameraModel::FULL_OPENCV, {0.5, -0.1, 0.001, 0.002, 0.02, 0.8, 0.05, 0.001}),
        camera(CameraModel::OPENCV_FISHEYE, {0.05, -0.01, 0.002, -0.0004}),
    };
    for (const Intrinsics& intrinsics : cameras) {
        const std::string model(camview::cameraModelName(intrinsics.model));
        double worst = 0;
        for (int row = 0; row <= 48; ++row) {
            for (int column = 0; column <= 64; ++column) {
                const Vec2 pixel{10.0 * column, 10.0 * row};
                Vec2 ideal{};
                ASSERT_TRUE(camview::unprojectPixel(intrinsics, pixel, ideal))
                    << model << " at " << pixel[0] << ", " << pixel[1];
                Vec2 back{};
                ASSERT_TRUE(camview::projectPoint(intrinsics, {ideal[0], ideal[1], 1}, back));
                worst = std::fmax(worst, std::hypot(back[0] - pixel[0], back[1] - pixel[1]));
            }
        }
        EXPECT_LE(worst, 1e-6) << model;
    }
}

TEST(Distortion, RefusesWhatItCannotProject) {
    Vec2 out{};
    EXPECT_FALSE(camview::distortPoint(camera(CameraModel::FOV, {0.9}), {0.1, 0.1}, out));
    EXPECT_FALSE(camview::unprojectPixel(camera(CameraModel::EUCM, {1, 1}), {1, 1}, out));
    // A distortion list that does not fit the model.
    EXPECT_FALSE(camview::distortPoint(camera(CameraModel::OPENCV, {0.1}), {0.1, 0.1}, out));
    // Behind the camera, and on its plane.
    EXPECT_FALSE(camview::projectPoint(camera(CameraModel::PINHOLE, {}), {0, 0, -1}, out));
    EXPECT_FALSE(camview::projectPoint(camera(CameraModel::PINHOLE, {}), {1, 0, 0}, out));
    // Beyond the fold of x(1 - 0.5 r²) the only solution, near (-1.9, -1.9), lies behind it.
    EXPECT_FALSE(camview::undistortPoint(camera(CameraModel::SIMPLE_RADIAL, {-0.5}), {5, 5}, out));
}

// Point 708 of maupertuis, observed in 03.jpg as its 2-D point 3472 at (520.824, 532.785): its
// pixel from R·X + t and the SIMPLE_PINHOLE camera, worked out apart by rotating with the
// quaternion, is (520.8162826734917, 532.40477345524), within its reprojection error of 0.33.
TEST(Distortion, ProjectsMaupertuisPointsWhereTheImagesSawThem) {
    camview::CameraData data;
    ASSERT_TRUE(data.read(camera_test::MAUPERTUIS)) << data.getErrorMessage();
    const camview::View& view = data.getViews()[0];
    ASSERT_EQ(view.name, "03.jpg");
    const camview::Point& point = data.getPoints()[0];
    ASSERT_EQ(point.id, 708u);
    camview::Vec3 inCamera{};
    for (int r = 0; r < 3; ++r) {
        inCamera[r] = view.translation[r];
        for (int c = 0; c < 3; ++c) {
            inCamera[r] += view.rotation[3 * r + c] * point.position[c];
        }
    }
    Vec2 pixel{};
    ASSERT_TRUE(camview::projectPoint(data.cameraOf(view), inCamera, pixel));
    EXPECT_NEAR(pixel[0], 520.8162826734917, 1e-9);
    EXPECT_NEAR(pixel[1], 532.40477345524, 1e-9);
    const camview::Keypoint& seen = data.get().keypoints[view.keypointOffset + 3472];
    EXPECT_EQ(seen.point, 708u);
    EXPECT_LT(std::hypot(pixel[0] - seen.x, pixel[1] - seen.y), 0.4);
}

}  // namespace
