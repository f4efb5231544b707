// transforms.json: intrinsics from each of their spellings, camera-to-world matrices in OpenGL
// axes, frames whose image is missing, per-frame cameras, and the fields that go wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camera_test::expectNear;
using camview::CameraData;
using camview::CameraModel;

// A frame at (1, 2, 3) with the identity rotation, and one turned 90 degrees about x: its
// columns are x, z and -y, so its -z column, where it looks, is +y and its y column, its up, +z.
const char* const FRAMES = R"("frames": [
    {"file_path": "images/a.png",
     "transform_matrix": [[1, 0, 0, 1], [0, 1, 0, 2], [0, 0, 1, 3], [0, 0, 0, 1]]},
    {"file_path": "./images/b",
     "transform_matrix": [[1, 0, 0, 0], [0, 0, -1, 0], [0, 1, 0, 5], [0, 0, 0, 1]]}])";

TEST(NerfReader, LooksDownEachMatrixMinusZColumnWithItsYColumnUp) {
    TempFolder folder;
    folder.write("images/b.png", "");
    const std::string path =
        folder.write("transforms.json",
                     std::string(R"({"camera_angle_x": 0.6911112070083618, "w": 800, "h": 600, )") +
                         FRAMES + "}");
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), camview::CameraFormat::NERF);
    ASSERT_EQ(data.getCameras().size(), 1u);
    const camview::Intrinsics& camera = data.getCameras()[0];
    // fl_x = 0.5·w / tan(0.5·camera_angle_x), worked out apart: instant-ngp's lego focal length.
    EXPECT_NEAR(camera.fx, 1111.1110311937682, 1e-9);
    EXPECT_EQ(camera.fy, camera.fx);
    EXPECT_EQ(camera.cx, 400);
    EXPECT_EQ(camera.cy, 300);
    EXPECT_EQ(camera.model, CameraModel::PINHOLE);
    ASSERT_EQ(data.getViews().size(), 2u);
    const camview::View& first = data.getViews()[0];
    expectNear(first.centre(), {1, 2, 3}, 1e-15, "first centre");
    expectNear(first.forward(), {0, 0, -1}, 1e-15, "first forward");
    expectNear(first.up(), {0, 1, 0}, 1e-15, "first up");
    const camview::View& second = data.getViews()[1];
    expectNear(second.centre(), {0, 0, 5}, 1e-15, "second centre");
    expectNear(second.forward(), {0, 1, 0}, 1e-15, "second forward");
    expectNear(second.up(), {0, 0, 1}, 1e-15, "second up");
    // The missing image is reported and its frame kept; the other is found with ".png" added.
    EXPECT_FALSE(first.imageFound);
    EXPECT_TRUE(second.imageFound);
    EXPECT_EQ(second.image, folder.path("./images/b.png"));
    EXPECT_EQ(data.getWarnings(), (std::vector<std::string>{"image images/a.png not found"}));
}

TEST(NerfReader, TakesIntrinsicsFromEachSpellingAndFromEachFrame) {
    struct Case {
        const char* what;
        std::string top;  // fields before "frames"
        double fx, fy, cx, cy;
        CameraModel model;
        std::vector<double> distortion;
    };
    const Case cases[] = {
        {"fl_x and fl_y",
         R"("fl_x": 500, "fl_y": 510, "cx": 300.5, "cy": 200.25, "w": 640, "h": 480)",
         500,
         510,
         300.5,
         200.25,
         CameraModel::PINHOLE,
         {}},
        // x_fov is in degrees and comes before fl_x: 0.5·600 / tan(45°) = 300.
        {"x_fov over fl_x",
         R"("x_fov": 90, "fl_x": 7, "w": 600, "h": 400)",
         300,
         300,
         300,
         200,
         CameraModel::PINHOLE,
         {}},
        // camera_angle_y gives fl_y: 0.5·600 / tan(0.5) = 549.1463165137357.
        {"camera_angle_y",
         R"("fl_x": 600, "camera_angle_y": 1.0, "w": 800, "h": 600)",
         600,
         549.1463165137357,
         400,
         300,
         CameraModel::PINHOLE,
         {}},
        {"OpenCV coefficients",
         R"("fl_x": 500, "fl_y": 500, "w": 640, "h": 480, "k1": 0.1, "k2": -0.2, "p1": 0.01, "p2": 0.02)",
         500,
         500,
         320,
         240,
         CameraModel::OPENCV,
         {0.1, -0.2, 0.01, 0.02}},
        {"k3 without a model",
         R"("fl_x": 500, "w": 640, "h": 480, "k1": 0.1, "k3": 0.3)",
         500,
         500,
         320,
         240,
         CameraModel::FULL_OPENCV,
         {0.1, 0, 0, 0, 0.3, 0, 0, 0}},
        {"fisheye",
         R"("camera_model": "OPENCV_FISHEYE", "fl_x": 300, "fl_y": 300, "w": 640, "h": 480, "k1": 0.1, "k2": 0.01, "k3": 0.001, "k4": 0.0001)",
         300,
         300,
         320,
         240,
         CameraModel::OPENCV_FISHEYE,
         {0.1, 0.01, 0.001, 0.0001}},
        {"one focal length named, two given",
         R"("camera_model": "SIMPLE_PINHOLE", "fl_x": 300, "fl_y": 301, "w": 640, "h": 480)",
         300,
         301,
         320,
         240,
         CameraModel::PINHOLE,
         {}},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        const std::string path =
            folder.write("transforms.json", "{" + row.top + ", " + FRAMES + "}");
        CameraData data;
        ASSERT_TRUE(data.read(path)) << row.what << ": " << data.getErrorMessage();
        ASSERT_EQ(data.getCameras().size(), 1u) << row.what;
        const camview::Intrinsics& camera = data.getCameras()[0];
        EXPECT_NEAR(camera.fx, row.fx, 1e-9) << row.what;
        EXPECT_NEAR(camera.fy, row.fy, 1e-9) << row.what;
        EXPECT_EQ(camera.cx, row.cx) << row.what;
        EXPECT_EQ(camera.cy, row.cy) << row.what;
        EXPECT_EQ(camera.model, row.model) << row.what;
        EXPECT_EQ(camera.distortion, row.distortion) << row.what;
    }

    // nerfstudio's per-frame intrinsics: equal ones share a camera.
    TempFolder folder;
    const std::string frame =
        R"("transform_matrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])";
    const std::string path = folder.write(
        "transforms.json", R"({"w": 640, "h": 480, "frames": [)"
                           R"({"file_path": "a.png", "fl_x": 500, )" +
                               frame + "}, " + R"({"file_path": "b.png", "fl_x": 600, )" + frame +
                               "}, " + R"({"file_path": "c.png", "fl_x": 500, )" + frame + "}]}");
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    ASSERT_EQ(data.getCameras().size(), 2u);
    EXPECT_EQ(data.getViews()[0].camera, 0u);
    EXPECT_EQ(data.getViews()[1].camera, 1u);
    EXPECT_EQ(data.getViews()[2].camera, 0u);
    EXPECT_EQ(data.getCameras()[1].fx, 600);
}

TEST(NerfReader, TakesTheImageSizeFromTheImageWhenWAndHAreMissing) {
    TempFolder folder;
    const std::string image = camera_test::MAUPERTUIS + "/images/00.jpg";
    const std::string path = folder.write(
        "transforms.json",
        R"({"fl_x": 1000, "frames": [{"file_path": ")" + image +
            R"(", "transform_matrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}]})");
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getCameras()[0].width, 1919u);
    EXPECT_EQ(data.getCameras()[0].height, 1079u);
    EXPECT_EQ(data.getCameras()[0].cx, 959.5);
}

TEST(NerfReader, RejectsEachBadFieldNamingTheFrame) {
    const std::string identity = R"([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])";
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // after "Bad "
    };
    const Case cases[] = {
        {"not JSON", R"({"frames": [)", "JSON in {}: it does not parse"},
        {"no frames", R"({"fl_x": 1})", "frames in {}: missing or not an array"},
        {"a string for a number", R"({"fl_x": "500", "w": 4, "h": 4, "frames": []})",
         "fl_x in {}: not a finite number: \"500\""},
        {"no focal length",
         R"({"w": 4, "h": 4, "frames": [{"file_path": "a", "transform_matrix": )" + identity +
             "}]}",
         "fl_x in {} frames[0]: missing, and neither x_fov nor camera_angle_x is given"},
        {"no width",
         R"({"fl_x": 1, "h": 4, "frames": [{"file_path": "a", "transform_matrix": )" + identity +
             "}]}",
         "w in {} frames[0]: missing, and the image's size is unknown"},
        {"fractional width",
         R"({"fl_x": 1, "w": 4.5, "h": 4, "frames": [{"file_path": "a", "transform_matrix": )" +
             identity + "}]}",
         "w in {} frames[0]: not a whole number of pixels from 1 to 1048576"},
        {"no file_path",
         R"({"fl_x": 1, "w": 4, "h": 4, "frames": [{"transform_matrix": )" + identity + "}]}",
         "file_path in {} frames[0]: missing or not a path"},
        {"scaled rotation",
         R"({"fl_x": 1, "w": 4, "h": 4, "frames": [{"file_path": "a", "transform_matrix": [[2, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}]})",
         "transform_matrix in {} frames[0]: its 3x3 part is not a rotation"},
        {"mirror",
         R"({"fl_x": 1, "w": 4, "h": 4, "frames": [{"file_path": "a", "transform_matrix": [[-1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}]})",
         "transform_matrix in {} frames[0]: its 3x3 part is not a rotation"},
        {"short row",
         R"({"fl_x": 1, "w": 4, "h": 4, "frames": [{"file_path": "a", "transform_matrix": [[1, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}]})",
         "transform_matrix in {} frames[0]: row 0 is not 4 numbers"},
        {"unknown model",
         R"({"camera_model": "FOV", "fl_x": 1, "w": 4, "h": 4, "frames": [{"file_path": "a", "transform_matrix": )" +
             identity + "}]}",
         "camera_model in {} frames[0]: FOV"},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        const std::string path = folder.write("transforms.json", row.text);
        CameraData data;
        camview::ReadOptions options;
        options.format = camview::CameraFormat::NERF;
        EXPECT_FALSE(data.read(path, options)) << row.what;
        std::string expected = "Bad " + row.message;
        expected.replace(expected.find("{}"), 2, path);
        EXPECT_EQ(data.getErrorMessage(), expected) << row.what;
    }
}

}  // namespace
