// TUM and KITTI trajectories: camera-to-world poses of a camera looking down +z with y down,
// recognised from their numbers per line, drawn with the caller's camera.
#include <gtest/gtest.h>

#include <string>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camera_test::expectNear;
using camview::CameraData;
using camview::CameraFormat;

// (qx, qy, qz, qw) = (0, 0, sin 45°, cos 45°): 90 degrees about z, so the camera's x axis points
// along world y and its y axis along world -x; it looks along its z, world z, and its image's up
// is its -y, world +x.
TEST(TrajectoryReader, ReadsTumPosesWithTheScalarLast) {
    TempFolder folder;
    const std::string path =
        folder.write("groundtruth.txt",
                     "# timestamp tx ty tz qx qy qz qw\n"
                     "1305031102.175304 1 2 3 0 0 0.7071067811865476 0.7071067811865476\n"
                     "1305031102.185304 0 0 0 0 0 0 1\n");
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), CameraFormat::TUM);
    ASSERT_EQ(data.getViews().size(), 2u);
    const camview::View& view = data.getViews()[0];
    EXPECT_EQ(view.name, "1");
    EXPECT_EQ(view.time, 1305031102.175304);
    expectNear(view.centre(), {1, 2, 3}, 1e-15, "centre");
    expectNear(view.forward(), {0, 0, 1}, 1e-15, "forward");
    expectNear(view.up(), {1, 0, 0}, 1e-15, "up");
    // The default camera: 640 x 480, 90 degrees across.
    ASSERT_EQ(data.getCameras().size(), 1u);
    EXPECT_EQ(data.getCameras()[0].width, 640u);
    EXPECT_EQ(data.getCameras()[0].fx, 320);
}

// Rows (1 0 0 | 10), (0 0 -1 | 20), (0 1 0 | 30): the camera's z axis is the third column,
// world -y, and its -y axis is minus the second column, world -z.
TEST(TrajectoryReader, ReadsKittiPosesRowByRowWithTheCallersCamera) {
    TempFolder folder;
    const std::string path = folder.write("00.txt",
                                          "1 0 0 10 0 0 -1 20 0 1 0 30\n"
                                          "1 0 0 0 0 1 0 0 0 0 1 0\n");
    camview::ReadOptions options;
    options.trajectoryCamera.fx = options.trajectoryCamera.fy = 718.856;
    CameraData data;
    ASSERT_TRUE(data.read(path, options)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), CameraFormat::KITTI);
    ASSERT_EQ(data.getViews().size(), 2u);
    const camview::View& view = data.getViews()[0];
    EXPECT_FALSE(view.time.has_value());
    expectNear(view.centre(), {10, 20, 30}, 1e-15, "centre");
    expectNear(view.forward(), {0, -1, 0}, 1e-15, "forward");
    expectNear(view.up(), {0, 0, -1}, 1e-15, "up");
    EXPECT_EQ(data.getCameras()[0].fx, 718.856);
}

TEST(TrajectoryReader, RejectsBadLines) {
    struct Case {
        const char* what;
        CameraFormat format;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"seven numbers", CameraFormat::TUM, "1 2 3 4 5 6 7\n", "Missing quaternion in {} line 1"},
        {"nine numbers", CameraFormat::TUM, "1 2 3 4 0 0 0 1 9\n",
         "Bad line in {} line 1: more than 8 numbers: 9"},
        {"zero quaternion", CameraFormat::TUM, "# t\n1 2 3 4 0 0 0 0\n",
         "Bad quaternion in {} line 2: all four components are 0"},
        {"not a number", CameraFormat::KITTI, "1 0 0 0 0 1 0 0 0 0 1 O\n",
         "Bad pose matrix in {} line 1: O"},
        {"not a rotation", CameraFormat::KITTI, "2 0 0 0 0 1 0 0 0 0 1 0\n",
         "Bad pose matrix in {} line 1: its 3x3 part is not a rotation"},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        const std::string path = folder.write("poses.txt", row.text);
        camview::ReadOptions options;
        options.format = row.format;
        CameraData data;
        EXPECT_FALSE(data.read(path, options)) << row.what;
        std::string expected = row.message;
        expected.replace(expected.find("{}"), 2, path);
        EXPECT_EQ(data.getErrorMessage(), expected) << row.what;
    }
}

}  // namespace
