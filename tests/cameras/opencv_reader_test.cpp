// OpenCV calibration files in cv::FileStorage's YAML: the camera matrix with its first pixel's
// centre at (0, 0), the distortion in OpenCV's order, board-to-camera extrinsics looking down +z.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camera_test::expectNear;
using camview::CameraData;

// As calibration.cpp writes it. View 1: rvec 0, tvec (0.1, 0.2, 2): centre (-0.1, -0.2, -2),
// looking down +z, up -y. View 2: rvec (0, π/2, 0) turns z to -x... its R has the rows
// (0 0 1), (0 1 0), (-1 0 0) and tvec (0, 0, 1): centre -Rᵀt = (1, 0, 0), forward Rᵀ(0, 0, 1) =
// (-1, 0, 0), towards the board's origin, up Rᵀ(0, -1, 0) = (0, -1, 0).
const char* const CALIBRATION = R"(%YAML:1.0
---
calibration_time: "Sat 02 Jan 2027 10:00:00 UTC"
nr_of_frames: 2
image_width: 640
image_height: 480
board_width: 9
flags: 0
camera_matrix: !!opencv-matrix
   rows: 3
   cols: 3
   dt: d
   data: [ 5.0000000000000000e+02, 0., 3.1950000000000000e+02, 0.,
       5.1e+02, 2.395e+02, 0., 0., 1. ]
distortion_coefficients: !!opencv-matrix
   rows: 5
   cols: 1
   dt: d
   data: [ -0.1, 0.01, 0.001, -0.002, 0.0005 ]
avg_reprojection_error: 0.3
extrinsic_parameters: !!opencv-matrix
   rows: 2
   cols: 6
   dt: d
   data: [ 0., 0., 0., 0.1, 0.2, 2.,
       0., 1.5707963267948966, 0., 0., 0., 1. ]
)";

TEST(OpenCvReader, ReadsTheCameraMatrixAndPlacesEachViewInTheBoardsCoordinates) {
    TempFolder folder;
    const std::string path = folder.write("calibration.yml", CALIBRATION);
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), camview::CameraFormat::OPENCV);
    ASSERT_EQ(data.getCameras().size(), 1u);
    const camview::Intrinsics& camera = data.getCameras()[0];
    EXPECT_EQ(camera.width, 640u);
    EXPECT_EQ(camera.height, 480u);
    EXPECT_EQ(camera.fx, 500);
    EXPECT_EQ(camera.fy, 510);
    // As the file gives them, and half a pixel on from the image's corner.
    EXPECT_EQ(camera.cx, 319.5);
    EXPECT_EQ(camera.cy, 239.5);
    EXPECT_EQ(camera.pixelOrigin, camview::PixelOrigin::FIRST_PIXEL_CENTRE);
    EXPECT_EQ(camera.cornerCx(), 320);
    EXPECT_EQ(camera.cornerCy(), 240);
    EXPECT_EQ(camera.model, camview::CameraModel::FULL_OPENCV);
    EXPECT_EQ(camera.distortion, (std::vector<double>{-0.1, 0.01, 0.001, -0.002, 0.0005, 0, 0, 0}));
    ASSERT_EQ(data.getViews().size(), 2u);
    expectNear(data.getViews()[0].centre(), {-0.1, -0.2, -2}, 1e-15, "first centre");
    expectNear(data.getViews()[0].forward(), {0, 0, 1}, 1e-15, "first forward");
    expectNear(data.getViews()[0].up(), {0, -1, 0}, 1e-15, "first up");
    expectNear(data.getViews()[1].centre(), {1, 0, 0}, 1e-15, "second centre");
    expectNear(data.getViews()[1].forward(), {-1, 0, 0}, 1e-15, "second forward");
    expectNear(data.getViews()[1].up(), {0, -1, 0}, 1e-15, "second up");
    EXPECT_TRUE(data.getWarnings().empty());
}

// The tutorial's keys, in another case, with four coefficients and no extrinsics.
TEST(OpenCvReader, TakesTheKeysInAnyCase) {
    TempFolder folder;
    const std::string path = folder.write("out_camera_data.yml", R"(%YAML:1.0
---
image_Width: 1280
image_Height: 720
Camera_Matrix: !!opencv-matrix
   rows: 3
   cols: 3
   dt: d
   data: [ 1000., 0., 639.5, 0., 1000., 359.5, 0., 0., 1. ]
Distortion_Coefficients: !!opencv-matrix
   rows: 4
   cols: 1
   dt: d
   data: [ 0.1, 0.2, 0.3, 0.4 ]
)");
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    const camview::Intrinsics& camera = data.getCameras()[0];
    EXPECT_EQ(camera.width, 1280u);
    EXPECT_EQ(camera.model, camview::CameraModel::OPENCV);
    EXPECT_EQ(camera.distortion, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    EXPECT_TRUE(data.getViews().empty());
}

TEST(OpenCvReader, RejectsBadMatrices) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::string head = "%YAML:1.0\n---\n";
    const std::string matrix = "camera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n";
    const Case cases[] = {
        {"no camera matrix", head + "image_width: 640\n", "Missing camera_matrix in {}"},
        {"too few values", head + matrix + "   data: [ 1., 0., 1., 0., 1., 1., 0., 0. ]\n",
         "Bad matrix in {} line 3: 8 values for 3 x 3"},
        {"not a camera matrix", head + matrix + "   data: [ 1., 0., 1., 0., 1., 1., 1., 0., 1. ]\n",
         "Bad camera_matrix in {} line 3: not a 3 x 3 camera matrix (fx s cx, 0 fy cy, 0 0 1)"},
        {"unclosed list", head + matrix + "   data: [ 1., 0., 1.,\n",
         "Truncated {} after line 7: the data list has no ]"},
        {"not a number", head + matrix + "   data: [ 1., 0., x, 0., 1., 1., 0., 0., 1. ]\n",
         "Bad data in {} line 7: x"},
        {"not a matrix", head + "camera_matrix: 5\n", "Bad camera_matrix in {} line 3: 5"},
        {"seven coefficients",
         head + matrix + "   data: [ 1., 0., 1., 0., 1., 1., 0., 0., 1. ]\n" +
             "distortion_coefficients: !!opencv-matrix\n   rows: 7\n   cols: 1\n   dt: d\n" +
             "   data: [ 0., 0., 0., 0., 0., 0., 0. ]\n",
         "Bad distortion_coefficients in {} line 8: 7 coefficients, not 4, 5, 8, 12 or 14"},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        const std::string path = folder.write("calibration.yml", row.text);
        CameraData data;
        EXPECT_FALSE(data.read(path)) << row.what;
        std::string expected = row.message;
        expected.replace(expected.find("{}"), 2, path);
        EXPECT_EQ(data.getErrorMessage(), expected) << row.what;
    }
}

}  // namespace
