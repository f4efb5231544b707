// The COLMAP text reader on the maupertuis model (its values worked out apart from the library)
// and on small models whose every field goes wrong once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camview::CameraData;
using camview::CameraFormat;
using camview::CameraModel;
using camview::Vec3;
using camview::View;

using camera_test::expectNear;
using camera_test::MAUPERTUIS;

const View* viewNamed(const CameraData& data, const std::string& name) {
    for (const View& view : data.getViews()) {
        if (view.name == name) {
            return &view;
        }
    }
    return nullptr;
}

TEST(ColmapTextReader, ReadsMaupertuisCameraViewsAndPoints) {
    CameraData data;
    ASSERT_TRUE(data.read(MAUPERTUIS)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), CameraFormat::COLMAP_TEXT);
    ASSERT_EQ(data.getCameras().size(), 1u);
    const camview::Intrinsics& camera = data.getCameras()[0];
    EXPECT_EQ(camera.id, 1u);
    EXPECT_EQ(camera.model, CameraModel::SIMPLE_PINHOLE);
    EXPECT_EQ(camera.width, 1919u);
    EXPECT_EQ(camera.height, 1079u);
    EXPECT_EQ(camera.fx, 1847.53);
    EXPECT_EQ(camera.fy, 1847.53);
    EXPECT_EQ(camera.cx, 959.5);
    EXPECT_EQ(camera.cy, 539.5);
    EXPECT_TRUE(camera.distortion.empty());

    ASSERT_EQ(data.getViews().size(), 4u);
    // images.txt lists the images as 03, 02, 00, 01 with ids 4, 3, 1, 2: the order is kept.
    const char* const names[] = {"03.jpg", "02.jpg", "00.jpg", "01.jpg"};
    const unsigned ids[] = {4, 3, 1, 2};
    for (int k = 0; k < 4; ++k) {
        const View& view = data.getViews()[k];
        EXPECT_EQ(view.name, names[k]);
        EXPECT_EQ(view.id, ids[k]);
        EXPECT_EQ(view.camera, 0u);
        EXPECT_TRUE(view.imageFound) << view.name;
        EXPECT_EQ(view.image, MAUPERTUIS + "/images/" + names[k]);
        EXPECT_FALSE(view.time.has_value());
    }
    EXPECT_TRUE(data.getWarnings().empty());

    EXPECT_EQ(data.getPoints().size(), 1039u);
    // points3D.txt's first line: 708 -2.39675 4.62278 13.2759 57 57 49 0.326014 and 4 pairs.
    const camview::Point& first = data.getPoints()[0];
    EXPECT_EQ(first.id, 708u);
    EXPECT_EQ(first.position, (Vec3{-2.39675, 4.62278, 13.2759}));
    EXPECT_EQ(first.colour, (std::array<std::uint8_t, 3>{57, 57, 49}));
    EXPECT_EQ(first.error, 0.326014);
    ASSERT_EQ(first.trackLength, 4u);
    const camview::TrackElement& last = data.get().tracks[first.trackOffset + 3];
    EXPECT_EQ(last.image, 4u);
    EXPECT_EQ(last.keypoint, 3472u);
    // Counted with awk: 24010 2-D points, 3355 of them on a 3-D point (838.75 per image, as the
    // header says), as many as the tracks hold (1039 points of mean track 3.22907).
    const std::vector<camview::Keypoint>& keypoints = data.get().keypoints;
    EXPECT_EQ(keypoints.size(), 24010u);
    EXPECT_EQ(std::count_if(keypoints.begin(), keypoints.end(),
                            [](const camview::Keypoint& keypoint) {
                                return keypoint.point != camview::Keypoint::NO_POINT;
                            }),
              3355);
    EXPECT_EQ(data.get().tracks.size(), 3355u);
}

// The pose of 03.jpg from its line "4 0.860298 0.0113506 0.344769 0.375358 -7.96417 -4.99505
// 4.3645 1 03.jpg", worked out by rotating with the quaternion's conjugate (q* v q) rather than
// through a matrix: centre -Rᵀt, forward Rᵀ(0, 0, 1), up Rᵀ(0, -1, 0).
TEST(ColmapTextReader, PlacesEachCameraAtMinusRTransposedTLookingDownItsZAxis) {
    CameraData data;
    ASSERT_TRUE(data.read(MAUPERTUIS)) << data.getErrorMessage();
    const View* view = viewNamed(data, "03.jpg");
    ASSERT_NE(view, nullptr);
    expectNear(view->centre(), {9.643596235752879, -2.7098883870860497, 2.6617560205077115}, 1e-12,
               "centre");
    expectNear(view->forward(), {-0.5846866313148392, 0.2783531854344473, 0.7620111858235423},
               1e-12, "forward");
    expectNear(view->up(), {-0.6536656358525353, -0.7179552904247142, -0.2392936218470204}, 1e-12,
               "up");
    // The unit mean of the four images' up directions, worked out the same way.
    expectNear(data.getSuggestedUp(), {-0.263531882682546, -0.9607946421613391, -0.086166132580366},
               1e-12, "suggested up");
}

// The OpenGL view matrix takes the camera centre to the eye's origin and the forward direction
// to -z, the image's up to +y.
TEST(ColmapTextReader, ViewMatrixLooksDownMinusZWithTheImageUp) {
    CameraData data;
    ASSERT_TRUE(data.read(MAUPERTUIS)) << data.getErrorMessage();
    const View& view = *viewNamed(data, "03.jpg");
    const Matrix4 matrix = view.viewMatrix();
    const Vec3 c = view.centre();
    const Vec3 f = view.forward();
    const Vec3 u = view.up();
    const Vector3 eye = matrix * Vector3(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                         static_cast<float>(c[2]));
    const Vector3 ahead =
        matrix * Vector3(static_cast<float>(c[0] + f[0]), static_cast<float>(c[1] + f[1]),
                         static_cast<float>(c[2] + f[2]));
    const Vector3 above =
        matrix * Vector3(static_cast<float>(c[0] + u[0]), static_cast<float>(c[1] + u[1]),
                         static_cast<float>(c[2] + u[2]));
    const float tolerance = 1e-5f;
    EXPECT_NEAR(eye.length(), 0.0f, tolerance);
    EXPECT_NEAR(ahead.x, 0.0f, tolerance);
    EXPECT_NEAR(ahead.y, 0.0f, tolerance);
    EXPECT_NEAR(ahead.z, -1.0f, tolerance);
    EXPECT_NEAR(above.x, 0.0f, tolerance);
    EXPECT_NEAR(above.y, 1.0f, tolerance);
    EXPECT_NEAR(above.z, 0.0f, tolerance);
}

TEST(ColmapTextReader, FindsImagesInTheGivenFolderOrBesideTheSparseModel) {
    TempFolder folder;
    const std::string cameras = "1 PINHOLE 640 480 500 500 320 240\n";
    const std::string images = "1 1 0 0 0 0 0 0 1 a.jpg\n\n2 1 0 0 0 0 0 1 1 b.jpg\n\n";
    folder.write("project/sparse/0/cameras.txt", cameras);
    folder.write("project/sparse/0/images.txt", images);
    folder.write("project/images/a.jpg", "");
    folder.write("elsewhere/a.jpg", "");
    folder.write("elsewhere/b.jpg", "");

    CameraData data;
    ASSERT_TRUE(data.read(folder.path("project/sparse/0"))) << data.getErrorMessage();
    // COLMAP's layout: project/images beside project/sparse/0, two folders up.
    EXPECT_TRUE(data.getViews()[0].imageFound);
    EXPECT_EQ(data.getViews()[0].image, folder.path("project/images/a.jpg"));
    EXPECT_FALSE(data.getViews()[1].imageFound);
    EXPECT_EQ(data.getWarnings(), (std::vector<std::string>{"image b.jpg not found"}));

    camview::ReadOptions options;
    options.imageFolder = folder.path("elsewhere");
    ASSERT_TRUE(data.read(folder.path("project/sparse/0/images.txt"), options))
        << data.getErrorMessage();
    EXPECT_TRUE(data.getViews()[0].imageFound);
    EXPECT_TRUE(data.getViews()[1].imageFound);
    EXPECT_EQ(data.getViews()[1].image, folder.path("elsewhere/b.jpg"));
    EXPECT_TRUE(data.getWarnings().empty());
}

TEST(ColmapTextReader, KeepsEveryModelAndWarnsOfThoseThatCannotProject) {
    TempFolder folder;
    folder.write("m/cameras.txt",
                 "# comment\n"
                 "1 OPENCV 100 80 90 91 50 40 0.1 -0.01 0.001 0.002\n"
                 "\n"
                 "7 FOV 100 80 90 91 50 40 0.9\r\n"
                 "9 RAD_TAN_THIN_PRISM_FISHEYE 100 80 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    folder.write("m/images.txt", "");
    CameraData data;
    ASSERT_TRUE(data.read(folder.path("m"))) << data.getErrorMessage();
    ASSERT_EQ(data.getCameras().size(), 3u);
    const camview::Intrinsics& opencv = data.getCameras()[0];
    EXPECT_EQ(opencv.fx, 90);
    EXPECT_EQ(opencv.fy, 91);
    EXPECT_EQ(opencv.distortion, (std::vector<double>{0.1, -0.01, 0.001, 0.002}));
    EXPECT_EQ(data.getCameras()[1].distortion, (std::vector<double>{0.9}));
    EXPECT_EQ(data.getCameras()[2].distortion.size(), 12u);
    EXPECT_EQ(data.getWarnings(),
              (std::vector<std::string>{"camera 7: the FOV model is kept but cannot be projected",
                                        "camera 9: the RAD_TAN_THIN_PRISM_FISHEYE model is kept "
                                        "but cannot be projected"}));
}

// Each row breaks one field of a small valid model; the read fails with the message and the
// data read before stays.
TEST(ColmapTextReader, RejectsEachBadFieldNamingFileLineAndField) {
    const std::string goodCameras = "1 PINHOLE 640 480 500 500 320 240\n";
    const std::string goodImages = "1 1 0 0 0 0 0 0 1 a.jpg\n1 2 -1 3 4 5\n";
    const std::string goodPoints = "5 1 2 3 10 20 30 0.5 1 0\n";
    struct Case {
        const char* what;
        std::string cameras;
        std::string images;
        std::string points;
        std::string message;  // after the folder's path
    };
    const Case cases[] = {
        {"unknown model", "1 PINHOL 640 480 500 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: PINHOL"},
        {"too few parameters", "1 PINHOLE 640 480 500 500 320\n", goodImages, goodPoints,
         "cameras.txt line 1"},
        {"too many parameters", "1 PINHOLE 640 480 500 500 320 240 7\n", goodImages, goodPoints,
         "cameras.txt line 1: PINHOLE takes 4, more follow: 7"},
        {"NaN parameter", "1 PINHOLE 640 480 nan 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: nan"},
        {"not a number", "1 PINHOLE 640 480 5OO 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: 5OO"},
        {"zero width", "1 PINHOLE 0 480 500 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: 0"},
        {"huge width", "1 PINHOLE 99999999999 480 500 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: 99999999999"},
        {"negative id", "-1 PINHOLE 640 480 500 500 320 240\n", goodImages, goodPoints,
         "cameras.txt line 1: -1"},
        {"duplicate camera", goodCameras + "#\n" + goodCameras, goodImages, goodPoints,
         "cameras.txt line 3: 1 appears twice"},
        {"missing camera", goodCameras, "1 1 0 0 0 0 0 0 2 a.jpg\n\n", goodPoints,
         "images.txt line 1: 2 is not in cameras.txt"},
        {"zero quaternion", goodCameras, "1 0 0 0 0 0 0 0 1 a.jpg\n\n", goodPoints,
         "images.txt line 1: all four components are 0"},
        {"infinite translation", goodCameras, "1 1 0 0 0 inf 0 0 1 a.jpg\n\n", goodPoints,
         "images.txt line 1: inf"},
        {"no name", goodCameras, "1 1 0 0 0 0 0 0 1\n\n", goodPoints, "images.txt line 1"},
        {"duplicate image", goodCameras, goodImages + goodImages, goodPoints,
         "images.txt line 3: 1 appears twice"},
        {"half a keypoint", goodCameras, "1 1 0 0 0 0 0 0 1 a.jpg\n1 2\n", goodPoints,
         "images.txt line 2"},
        {"keypoint id below -1", goodCameras, "1 1 0 0 0 0 0 0 1 a.jpg\n1 2 -2\n", goodPoints,
         "images.txt line 2: -2"},
        {"colour above 255", goodCameras, goodImages, "5 1 2 3 10 256 30 0.5\n",
         "points3D.txt line 1: 256"},
        {"odd track", goodCameras, goodImages, "5 1 2 3 10 20 30 0.5 1\n", "points3D.txt line 1"},
        {"duplicate point", goodCameras, goodImages, goodPoints + goodPoints,
         "points3D.txt: 5 appears twice"},
    };
    CameraData data;
    TempFolder good;
    good.write("cameras.txt", goodCameras);
    good.write("images.txt", goodImages);
    good.write("points3D.txt", goodPoints);
    ASSERT_TRUE(data.read(good.path(""))) << data.getErrorMessage();
    ASSERT_EQ(data.getViews().size(), 1u);
    ASSERT_EQ(data.get().keypoints.size(), 2u);
    EXPECT_EQ(data.get().keypoints[0].point, camview::Keypoint::NO_POINT);
    EXPECT_EQ(data.get().keypoints[1].point, 5u);
    for (const Case& row : cases) {
        TempFolder folder;
        folder.write("cameras.txt", row.cameras);
        folder.write("images.txt", row.images);
        folder.write("points3D.txt", row.points);
        EXPECT_FALSE(data.read(folder.path(""))) << row.what;
        const std::string& message = data.getErrorMessage();
        EXPECT_NE(message.find(folder.path(row.message)), std::string::npos)
            << row.what << ": " << message;
        EXPECT_EQ(data.getViews().size(), 1u) << row.what;
        EXPECT_EQ(data.get().source, good.path("")) << row.what;
    }
}

TEST(ColmapTextReader, NamesTheMissingFileAndTheUnknownFormat) {
    TempFolder folder;
    folder.write("only/cameras.txt", "1 PINHOLE 640 480 500 500 320 240\n");
    CameraData data;
    camview::ReadOptions options;
    options.format = CameraFormat::COLMAP_TEXT;
    EXPECT_FALSE(data.read(folder.path("only"), options));
    EXPECT_EQ(data.getErrorMessage(),
              "cannot read " + folder.path("only/images.txt") + ": No such file or directory");
    EXPECT_FALSE(data.read(folder.path("only")));
    EXPECT_EQ(data.getErrorMessage(),
              "cannot tell the camera data format of " + folder.path("only"));
    options.format = CameraFormat::NERF;
    EXPECT_FALSE(data.read(folder.path("only"), options));
    EXPECT_EQ(data.getErrorMessage(), "cannot read " + folder.path("only") + ": it is a folder");
    EXPECT_FALSE(data.read(folder.path("nothing")));
    EXPECT_EQ(data.getErrorMessage(),
              "cannot read " + folder.path("nothing") + ": No such file or directory");
}

}  // namespace
