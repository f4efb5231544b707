// Recognising the format from a path: the names and the first bytes each format is known by, and
// the near misses that are none of them.
#include <gtest/gtest.h>

#include <string>

#include "camview/cameras/camera_data.h"
#include "support/temp_folder.h"

namespace {

using camview::CameraFormat;

TEST(FormatRecognition, KnowsEachFormatByItsNameOrFirstBytes) {
    TempFolder folder;
    folder.write("text/cameras.txt", "");
    folder.write("text/images.txt", "");
    folder.write("binary/cameras.bin", "");
    folder.write("binary/images.bin", "");
    folder.write("half/cameras.txt", "");
    struct Case {
        std::string path;  // in the folder
        const char* text;  // written there, unless null
        CameraFormat format;
    };
    const Case cases[] = {
        {"text", nullptr, CameraFormat::COLMAP_TEXT},
        {"text/images.txt", nullptr, CameraFormat::COLMAP_TEXT},
        {"binary", nullptr, CameraFormat::COLMAP_BINARY},
        {"binary/cameras.bin", nullptr, CameraFormat::COLMAP_BINARY},
        {"half", nullptr, CameraFormat::UNKNOWN},
        {"transforms.json", R"({"w": 4, "frames": []})", CameraFormat::NERF},
        {"Transforms.JSON", R"({"frames": []})", CameraFormat::NERF},
        {"other.json", R"({"images": []})", CameraFormat::UNKNOWN},
        {"bundle.out", "# Bundle file v0.3\n0 0\n", CameraFormat::BUNDLER},
        {"calibration.yml", "%YAML:1.0\n---\n", CameraFormat::OPENCV},
        {"poses.txt", "# tum\n1 2 3 4 5 6 7 8\n2 2 3 4 5 6 7 8\n", CameraFormat::TUM},
        {"00.txt", "1 0 0 0 0 1 0 0 0 0 1 0\n", CameraFormat::KITTI},
        {"seven.txt", "1 2 3 4 5 6 7\n", CameraFormat::UNKNOWN},
        {"mixed.txt", "1 2 3 4 5 6 7 8\n1 0 0 0 0 1 0 0 0 0 1 0\n", CameraFormat::UNKNOWN},
        {"words.txt", "1 2 3 4 5 6 7 x\n", CameraFormat::UNKNOWN},
        {"empty.txt", "", CameraFormat::UNKNOWN},
        {"missing.txt", nullptr, CameraFormat::UNKNOWN},
    };
    for (const Case& row : cases) {
        if (row.text != nullptr) {
            folder.write(row.path, row.text);
        }
        EXPECT_EQ(camview::recognizeCameraFormat(folder.path(row.path)), row.format) << row.path;
    }
}

}  // namespace
