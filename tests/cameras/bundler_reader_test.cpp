// Bundler's bundle.out: cameras looking down -z with y up, world to camera; the names of
// list.txt in the parent folder; an unregistered camera; points with their views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camera_test::expectNear;
using camview::CameraData;

// Camera 1: R = I, t = (0, 0, -5): its centre -Rᵀt is (0, 0, 5), it looks down Rᵀ(0, 0, -1) =
// -z with Rᵀ(0, 1, 0) = +y up. Camera 2: R's rows (0 0 -1), (0 1 0), (1 0 0), t = 0: it looks
// down -(the third row) = -x, up +y. Camera 3 is all zeros: not registered.
const char* const BUNDLE =
    "# Bundle file v0.3\n"
    "3 2\n"
    "500 0.1 -0.01\n1 0 0\n0 1 0\n0 0 1\n0 0 -5\n"
    "600 0 0\n0 0 -1\n0 1 0\n1 0 0\n0 0 0\n"
    "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
    "1 2 3\n255 0 10\n2 0 5 1.5 2.5 1 7 -3 4\n"
    "4 5 6\n1 2 3\n0\n";

TEST(BundlerReader, LooksDownMinusZWithYUpAndLeavesOutUnregisteredCameras) {
    TempFolder folder;
    const std::string path = folder.write("project/bundle/bundle.out", BUNDLE);
    folder.write("project/list.txt", "images/a.jpg 0 500\nimages/b.jpg\nimages/c.jpg\n");
    std::filesystem::create_directories(folder.path("project/images"));
    std::filesystem::copy_file(camera_test::MAUPERTUIS + "/images/00.jpg",
                               folder.path("project/images/a.jpg"));
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), camview::CameraFormat::BUNDLER);
    ASSERT_EQ(data.getViews().size(), 2u);
    const camview::View& first = data.getViews()[0];
    EXPECT_EQ(first.name, "images/a.jpg");
    EXPECT_TRUE(first.imageFound);
    expectNear(first.centre(), {0, 0, 5}, 1e-15, "first centre");
    expectNear(first.forward(), {0, 0, -1}, 1e-15, "first forward");
    expectNear(first.up(), {0, 1, 0}, 1e-15, "first up");
    const camview::View& second = data.getViews()[1];
    EXPECT_EQ(second.name, "images/b.jpg");
    expectNear(second.centre(), {0, 0, 0}, 1e-15, "second centre");
    expectNear(second.forward(), {-1, 0, 0}, 1e-15, "second forward");
    expectNear(second.up(), {0, 1, 0}, 1e-15, "second up");

    // f k1 k2 is COLMAP's RADIAL with the principal point at the image's centre; the size comes
    // from the JPEG's header (1919 x 1079), unknown for the missing image.
    ASSERT_EQ(data.getCameras().size(), 2u);
    const camview::Intrinsics& camera = data.getCameras()[0];
    EXPECT_EQ(camera.model, camview::CameraModel::RADIAL);
    EXPECT_EQ(camera.fx, 500);
    EXPECT_EQ(camera.width, 1919u);
    EXPECT_EQ(camera.cx, 959.5);
    EXPECT_EQ(camera.cy, 539.5);
    EXPECT_EQ(camera.distortion, (std::vector<double>{0.1, -0.01}));
    EXPECT_EQ(data.getCameras()[1].width, 0u);
    EXPECT_EQ(data.getWarnings(),
              (std::vector<std::string>{
                  "camera 3 (images/c.jpg) is not registered (f = 0) and is left out",
                  "the image size, and with it the principal point, of 1 cameras is unknown: "
                  "their images were not found",
                  "image images/b.jpg not found"}));

    ASSERT_EQ(data.getPoints().size(), 2u);
    const camview::Point& point = data.getPoints()[0];
    EXPECT_EQ(point.position, (camview::Vec3{1, 2, 3}));
    EXPECT_EQ(point.colour, (std::array<std::uint8_t, 3>{255, 0, 10}));
    ASSERT_EQ(point.trackLength, 2u);
    EXPECT_EQ(data.get().tracks[1].image, 2u);
    EXPECT_EQ(data.get().tracks[1].keypoint, 7u);
    EXPECT_EQ(data.getPoints()[1].trackLength, 0u);
}

TEST(BundlerReader, NumbersTheViewsWithoutListTxt) {
    TempFolder folder;
    const std::string path = folder.write("bundle.out", BUNDLE);
    CameraData data;
    ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
    EXPECT_EQ(data.getViews()[0].name, "1");
    EXPECT_EQ(data.getViews()[1].name, "2");
    EXPECT_EQ(data.getWarnings().back(), "no list.txt beside " + path +
                                             " or in its parent folder: the views are "
                                             "numbered, without images");
}

TEST(BundlerReader, RejectsTruncationsAndBadFields) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // with {} for the path
    };
    const std::string header = "# Bundle file v0.3\n";
    const std::string camera = "500 0 0\n1 0 0\n0 1 0\n0 0 1\n0 0 -5\n";
    const Case cases[] = {
        {"camera cut short", header + "1 0\n500 0 0\n1 0 0\n",
         "Truncated {} after line 4: no line for R"},
        {"huge camera count", header + "99999999 0\n", "Bad camera count in {} line 2: 99999999"},
        {"not a rotation", header + "1 0\n500 0 0\n2 0 0\n0 1 0\n0 0 1\n0 0 0\n",
         "Bad R in {} line 4: camera 1's rotation is not a rotation"},
        {"view of a camera past the end", header + "1 1\n" + camera + "0 0 0\n1 1 1\n1 1 0 0 0\n",
         "Bad view camera in {} line 10: 1"},
        {"colour out of range", header + "1 1\n" + camera + "0 0 0\n1 256 1\n0\n",
         "Bad colour in {} line 9: 256.000000"},
        {"NaN", header + "1 0\nnan 0 0\n" + camera.substr(8), "Bad f k1 k2 in {} line 3: nan"},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        const std::string path = folder.write("bundle.out", row.text);
        CameraData data;
        EXPECT_FALSE(data.read(path)) << row.what;
        std::string expected = row.message;
        expected.replace(expected.find("{}"), 2, path);
        EXPECT_EQ(data.getErrorMessage(), expected) << row.what;
    }
}

}  // namespace
