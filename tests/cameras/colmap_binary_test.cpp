// COLMAP's binary model: a small model written byte by byte by the test, its every truncation and
// corrupt count, and maupertuis converted to binary, text and transforms.json and back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "camera_test_support.h"
#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camera_test::Bytes;
using camview::CameraData;
using camview::CameraFormat;

const double HALF_SQRT2 = std::sqrt(0.5);

// One PINHOLE camera (id 7, 640 x 480), one image turned 90 degrees about z (quaternion
// (cos 45°, 0, 0, sin 45°)) at t = (1, 2, 3) with two 2-D points, one point seen by the image.
Bytes smallCameras() {
    Bytes cameras;
    cameras.add(std::uint64_t{1}).add(std::uint32_t{7}).add(std::int32_t{1});
    cameras.add(std::uint64_t{640}).add(std::uint64_t{480});
    cameras.add(500.0).add(501.0).add(320.5).add(240.5);
    return cameras;
}

Bytes smallImages(std::uint64_t keypointCount = 2) {
    Bytes images;
    images.add(std::uint64_t{1}).add(std::uint32_t{3});
    images.add(HALF_SQRT2).add(0.0).add(0.0).add(HALF_SQRT2).add(1.0).add(2.0).add(3.0);
    images.add(std::uint32_t{7}).addName("a.jpg").add(keypointCount);
    images.add(10.0).add(20.0).add(std::uint64_t{5});
    images.add(30.0).add(40.0).add(UINT64_MAX);
    return images;
}

Bytes smallPoints(std::uint64_t trackLength = 1) {
    Bytes points;
    points.add(std::uint64_t{1}).add(std::uint64_t{5}).add(1.0).add(2.0).add(3.0);
    points.add(std::uint8_t{10}).add(std::uint8_t{20}).add(std::uint8_t{30}).add(0.25);
    points.add(trackLength).add(std::uint32_t{3}).add(std::uint32_t{0});
    return points;
}

std::string writeModel(const TempFolder& folder, const std::string& cameras,
                       const std::string& images, const std::string& points) {
    folder.write("model/cameras.bin", cameras);
    folder.write("model/images.bin", images);
    folder.write("model/points3D.bin", points);
    return folder.path("model");
}

TEST(ColmapBinaryReader, ReadsAModelWrittenByteByByte) {
    TempFolder folder;
    CameraData data;
    const std::string model =
        writeModel(folder, smallCameras().text, smallImages().text, smallPoints().text);
    ASSERT_TRUE(data.read(model)) << data.getErrorMessage();
    EXPECT_EQ(data.getFormat(), CameraFormat::COLMAP_BINARY);
    ASSERT_EQ(data.getCameras().size(), 1u);
    const camview::Intrinsics& camera = data.getCameras()[0];
    EXPECT_EQ(camera.id, 7u);
    EXPECT_EQ(camera.model, camview::CameraModel::PINHOLE);
    EXPECT_EQ(camera.width, 640u);
    EXPECT_EQ(camera.fx, 500.0);
    EXPECT_EQ(camera.fy, 501.0);
    EXPECT_EQ(camera.cx, 320.5);
    EXPECT_EQ(camera.cy, 240.5);
    ASSERT_EQ(data.getViews().size(), 1u);
    const camview::View& view = data.getViews()[0];
    EXPECT_EQ(view.name, "a.jpg");
    EXPECT_EQ(view.id, 3u);
    // R turns x to y: rows (0 -1 0), (1 0 0), (0 0 1); the centre -Rᵀt = -(2, -1, 3), forward
    // Rᵀ(0, 0, 1) = z, up Rᵀ(0, -1, 0) = -x.
    camera_test::expectNear(view.centre(), {-2, 1, -3}, 1e-15, "centre");
    camera_test::expectNear(view.forward(), {0, 0, 1}, 1e-15, "forward");
    camera_test::expectNear(view.up(), {-1, 0, 0}, 1e-15, "up");
    ASSERT_EQ(view.keypointCount, 2u);
    EXPECT_EQ(data.get().keypoints[0].point, 5u);
    EXPECT_EQ(data.get().keypoints[1].point, camview::Keypoint::NO_POINT);
    ASSERT_EQ(data.getPoints().size(), 1u);
    EXPECT_EQ(data.getPoints()[0].colour, (std::array<std::uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(data.getPoints()[0].error, 0.25);
    EXPECT_EQ(data.get().tracks[0].image, 3u);
}

// An ordinary file is read in one block of its size; a pipe, whose size is unknown, must still
// be read whole, and only once: its writer sends the text a single time.
TEST(ColmapBinaryReader, ReadsAFileThatIsAPipe) {
    TempFolder folder;
    const std::string model = writeModel(folder, smallCameras().text, smallImages().text, "");
    const std::string points = folder.path("model/points3D.bin");
    std::filesystem::remove(points);
    ASSERT_EQ(mkfifo(points.c_str(), 0600), 0);
    std::thread writer(
        [&points] { std::ofstream(points, std::ios::binary) << smallPoints().text; });
    CameraData data;
    const bool read = data.read(model);
    writer.join();
    ASSERT_TRUE(read) << data.getErrorMessage();
    ASSERT_EQ(data.getPoints().size(), 1u);
    EXPECT_EQ(data.getPoints()[0].id, 5u);
    EXPECT_EQ(data.getPoints()[0].error, 0.25);
    EXPECT_EQ(data.get().tracks[0].image, 3u);
}

// Every prefix of each file is cut short somewhere: each must fail with a message naming the
// file, and leave the data of the last good read.
TEST(ColmapBinaryReader, RejectsEveryTruncationOfEachFile) {
    TempFolder folder;
    const std::string files[] = {smallCameras().text, smallImages().text, smallPoints().text};
    const char* const names[] = {"cameras.bin", "images.bin", "points3D.bin"};
    CameraData data;
    ASSERT_TRUE(data.read(writeModel(folder, files[0], files[1], files[2])));
    for (int file = 0; file < 3; ++file) {
        for (std::size_t length = 0; length < files[file].size(); ++length) {
            std::string cut[] = {files[0], files[1], files[2]};
            cut[file].resize(length);
            const std::string model = writeModel(folder, cut[0], cut[1], cut[2]);
            EXPECT_FALSE(data.read(model)) << names[file] << " cut to " << length;
            EXPECT_NE(data.getErrorMessage().find(names[file]), std::string::npos)
                << data.getErrorMessage();
            EXPECT_EQ(data.getViews().size(), 1u);
        }
    }
}

TEST(ColmapBinaryReader, RejectsCorruptCountsAndValuesWithoutAllocatingForThem) {
    struct Case {
        const char* what;
        std::string cameras, images, points;
        std::string message;
    };
    const std::string cameras = smallCameras().text;
    const std::string images = smallImages().text;
    const std::string points = smallPoints().text;
    Bytes hugeCount;
    hugeCount.add(std::uint64_t{1} << 60);
    Bytes badModel;
    badModel.add(std::uint64_t{1}).add(std::uint32_t{7}).add(std::int32_t{99});
    badModel.add(std::uint64_t{640}).add(std::uint64_t{480});
    Bytes nanParameter;
    nanParameter.add(std::uint64_t{1}).add(std::uint32_t{7}).add(std::int32_t{0});
    nanParameter.add(std::uint64_t{640}).add(std::uint64_t{480});
    nanParameter.add(std::nan("")).add(1.0).add(1.0);
    const Case cases[] = {
        {"huge camera count", hugeCount.text, images, points,
         "Bad count in {}/cameras.bin camera 1: 1152921504606846976 is more than the file holds"},
        {"huge 2-D point count", cameras, smallImages(std::uint64_t{1} << 62).text, points,
         "Bad 2-D point count in {}/images.bin image 1: 4611686018427387904 is more than the "
         "file holds"},
        {"huge track", cameras, images, smallPoints(UINT64_MAX).text,
         "Bad track length in {}/points3D.bin point 1: 18446744073709551615 is more than the "
         "file holds"},
        {"model id", badModel.text, images, points,
         "Bad model in {}/cameras.bin camera 1: 99 is not a COLMAP model id"},
        {"NaN parameter", nanParameter.text, images, points,
         "Bad camera parameter in {}/cameras.bin camera 1: not a finite number"},
        {"trailing bytes", cameras + "x", images, points,
         "Bad {}/cameras.bin: 1 bytes after the last camera"},
        {"duplicate camera",
         Bytes().add(std::uint64_t{2}).text + cameras.substr(8) + cameras.substr(8), images, points,
         "Bad camera id in {}/cameras.bin camera 2: 7 appears twice"},
    };
    for (const Case& row : cases) {
        TempFolder folder;
        CameraData data;
        EXPECT_FALSE(data.read(writeModel(folder, row.cameras, row.images, row.points)))
            << row.what;
        std::string expected = row.message;
        expected.replace(expected.find("{}"), 2, folder.path("model"));
        EXPECT_EQ(data.getErrorMessage(), expected) << row.what;
    }
}

// Converted to binary and back, to text again and to transforms.json and back, maupertuis keeps
// its camera and its poses.
TEST(ColmapConversion, KeepsCamerasAndPosesThroughBinaryTextAndTransformsJson) {
    CameraData original;
    ASSERT_TRUE(original.read(camera_test::MAUPERTUIS)) << original.getErrorMessage();
    TempFolder folder;
    CameraData copy = original;
    ASSERT_TRUE(copy.write(folder.path("binary"), CameraFormat::COLMAP_BINARY))
        << copy.getErrorMessage();
    CameraData binary;
    ASSERT_TRUE(binary.read(folder.path("binary"))) << binary.getErrorMessage();
    EXPECT_EQ(binary.getFormat(), CameraFormat::COLMAP_BINARY);
    camera_test::expectSamePoses(original, binary, "binary");
    EXPECT_EQ(binary.getPoints().size(), 1039u);
    EXPECT_EQ(binary.get().keypoints.size(), original.get().keypoints.size());
    EXPECT_EQ(binary.get().tracks.size(), original.get().tracks.size());

    ASSERT_TRUE(binary.write(folder.path("text"), CameraFormat::COLMAP_TEXT));
    CameraData text;
    ASSERT_TRUE(text.read(folder.path("text"))) << text.getErrorMessage();
    camera_test::expectSamePoses(original, text, "text");
    EXPECT_EQ(text.getPoints()[0].position, original.getPoints()[0].position);

    ASSERT_TRUE(copy.write(folder.path("nerf/transforms.json"), CameraFormat::NERF))
        << copy.getErrorMessage();
    CameraData nerf;
    ASSERT_TRUE(nerf.read(folder.path("nerf/transforms.json"))) << nerf.getErrorMessage();
    EXPECT_EQ(nerf.getFormat(), CameraFormat::NERF);
    camera_test::expectSamePoses(original, nerf, "transforms.json");
    // The image paths lead from the JSON's folder to maupertuis's images.
    for (const camview::View& view : nerf.getViews()) {
        EXPECT_TRUE(view.imageFound) << view.name;
    }
    EXPECT_TRUE(nerf.getWarnings().empty());
}

TEST(ColmapConversion, RefusesWhatTheFormatCannotHold) {
    TempFolder folder;
    CameraData data;
    folder.write("m/cameras.txt", "1 FOV 100 80 90 91 50 40 0.9\n");
    folder.write("m/images.txt", "1 1 0 0 0 0 0 0 1 a.jpg\n\n");
    ASSERT_TRUE(data.read(folder.path("m"))) << data.getErrorMessage();
    EXPECT_FALSE(data.write(folder.path("out.json"), CameraFormat::NERF));
    EXPECT_EQ(data.getErrorMessage(),
              "cannot write camera 1 to transforms.json: its FOV distortion has no form there");
    EXPECT_FALSE(data.write(folder.path("out"), CameraFormat::BUNDLER));
    EXPECT_TRUE(data.write(folder.path("out"), CameraFormat::COLMAP_BINARY))
        << data.getErrorMessage();
    EXPECT_FALSE(data.write(folder.path("m/cameras.txt/x"), CameraFormat::COLMAP_TEXT));
    EXPECT_EQ(data.getViews().size(), 1u);

    // A set assigned by a program, whose view names a camera it does not have.
    camview::CameraSet assigned = data.get();
    assigned.views[0].camera = 1;
    CameraData built;
    built.assign(assigned);
    EXPECT_FALSE(built.write(folder.path("built"), CameraFormat::COLMAP_TEXT));
    EXPECT_EQ(built.getErrorMessage(),
              "cannot write view 1: its camera or its 2-D points lie outside the data");

    // A name that COLMAP's text file would trim, or its binary one cut at the NUL.
    for (const char* name : {" a.png", "a\\u0000b.png", "a.png\\t"}) {
        const std::string path = folder.write(
            "t/transforms.json",
            std::string(R"({"fl_x": 1, "w": 4, "h": 4, "frames": [{"file_path": ")") + name +
                R"(", "transform_matrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}]})");
        ASSERT_TRUE(data.read(path)) << data.getErrorMessage();
        EXPECT_FALSE(data.write(folder.path("named"), CameraFormat::COLMAP_BINARY)) << name;
        EXPECT_EQ(data.getErrorMessage(),
                  "cannot write image 1 for COLMAP: its name is empty, holds a line break or a "
                  "NUL byte, or starts or ends with a space")
            << name;
    }
}

}  // namespace
