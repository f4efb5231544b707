// camview-cameras run as a program: info's text and JSON on maupertuis, conversions that keep
// the poses, check's statuses, and the command lines that are wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

// Ordered, so that the test sees the keys in the order the program writes them.
using Json = nlohmann::ordered_json;

const std::string MAUPERTUIS = CAMVIEW_MAUPERTUIS;

Json infoJson(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"info", "--json"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ToolRun run = runTool(command);
    EXPECT_EQ(run.err, "");
    return Json::parse(run.out);
}

TEST(CamviewCameras, InfoJsonReportsMaupertuisCameraViewsAndPoints) {
    const ToolRun run = runTool({"info", MAUPERTUIS, "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const Json info = Json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& item : info.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "format", "cameras", "views", "points",
                                              "warnings", "up", "error"}));
    EXPECT_EQ(info["file"], MAUPERTUIS);
    EXPECT_EQ(info["format"], "colmap-text");
    EXPECT_EQ(info["cameras"],
              Json::parse(R"([{"id": 1, "model": "SIMPLE_PINHOLE", "width": 1919, "height": 1079,
                 "fx": 1847.53, "fy": 1847.53, "cx": 959.5, "cy": 539.5, "distortion": []}])"));
    ASSERT_EQ(info["views"].size(), 4u);
    const Json& view = info["views"][0];
    EXPECT_EQ(view["name"], "03.jpg");
    EXPECT_EQ(view["camera"], 1);
    // -Rᵀt, Rᵀ(0, 0, 1) and Rᵀ(0, -1, 0) of 03.jpg's line, worked out with the quaternion apart.
    const double expected[3][3] = {{9.643596235752879, -2.7098883870860497, 2.6617560205077115},
                                   {-0.5846866313148392, 0.2783531854344473, 0.7620111858235423},
                                   {-0.6536656358525353, -0.7179552904247142, -0.2392936218470204}};
    const char* const names[] = {"center", "forward", "up"};
    for (int k = 0; k < 3; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(view[names[k]][axis].get<double>(), expected[k][axis], 1e-12)
                << names[k] << " " << axis;
        }
    }
    EXPECT_EQ(view["image"], MAUPERTUIS + "/images/03.jpg");
    EXPECT_EQ(view["imageFound"], true);
    EXPECT_TRUE(view["time"].is_null());
    EXPECT_EQ(info["points"], 1039);
    EXPECT_EQ(info["warnings"], Json::array());
    EXPECT_EQ(info["up"].size(), 3u);
    EXPECT_TRUE(info["error"].is_null());
}

TEST(CamviewCameras, InfoTextListsTheCamerasAndEachViewsCentre) {
    TempFolder folder;
    folder.write("m/cameras.txt", "2 OPENCV 640 480 500 501 320 240 0.1 0.2 0.003 0.004\n");
    folder.write("m/images.txt", "5 1 0 0 0 1 2 3 2 a.jpg\n\n");
    const ToolRun run = runTool({"info", folder.path("m")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "file: " + folder.path("m") +
                  "\n"
                  "format: colmap-text\n"
                  "cameras: 1\n"
                  "  camera 2: OPENCV 640 x 480, fx 500, fy 501, cx 320, cy 240, "
                  "distortion 0.1 0.2 0.003 0.004\n"
                  "views: 1\n"
                  "  a.jpg: camera 2, centre (-1.0000, -2.0000, -3.0000)\n"
                  "points: 0\n"
                  "up: (0.0000, -1.0000, 0.0000)\n"
                  "warning: none of the 1 images was found in " +
                  folder.path("m") + ", " + folder.path("m/images") + ", " + folder.path("images") +
                  ", " +
                  (std::filesystem::path(folder.path("m")).parent_path().parent_path() / "images")
                      .string() +
                  "\n");
}

// maupertuis to binary, to transforms.json and back to text: the same centres and directions.
TEST(CamviewCameras, ConvertKeepsThePoses) {
    TempFolder folder;
    const Json original = infoJson({MAUPERTUIS});
    struct Step {
        std::string input, output, to;
    };
    const Step steps[] = {
        {MAUPERTUIS, folder.path("binary"), "colmap-binary"},
        {folder.path("binary"), folder.path("nerf/transforms.json"), "nerf"},
        {folder.path("nerf/transforms.json"), folder.path("text"), "colmap-text"}};
    const char* const formats[] = {"colmap-binary", "nerf", "colmap-text"};
    for (int k = 0; k < 3; ++k) {
        const ToolRun run =
            runTool({"convert", steps[k].input, steps[k].output, "--to", steps[k].to});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        const Json converted = infoJson({steps[k].output});
        EXPECT_EQ(converted["format"], formats[k]);
        EXPECT_EQ(converted["cameras"][0]["fx"], 1847.53);
        ASSERT_EQ(converted["views"].size(), 4u);
        for (std::size_t v = 0; v < 4; ++v) {
            for (const char* vector : {"center", "forward", "up"}) {
                for (int axis = 0; axis < 3; ++axis) {
                    const double a = original["views"][v][vector][axis].get<double>();
                    const double b = converted["views"][v][vector][axis].get<double>();
                    EXPECT_NEAR(a, b, 1e-9 * std::fmax(1.0, std::fabs(a)))
                        << formats[k] << " view " << v << " " << vector;
                }
            }
        }
    }
}

TEST(CamviewCameras, CheckSaysWhetherTheDataReadsWithoutWarnings) {
    TempFolder folder;
    folder.write("good/cameras.txt", "1 PINHOLE 640 480 500 500 320 240\n");
    folder.write("good/images.txt", "");
    folder.write("warned/cameras.txt", "1 FOV 640 480 500 500 320 240 0.9\n");
    folder.write("warned/images.txt", "");
    // A TUM trajectory by its first three lines, cut short on its fourth.
    const std::string bad =
        folder.write("bad.txt", "1 2 3 4 5 6 7 8\n2 2 3 4 5 6 7 8\n3 2 3 4 5 6 7 8\n4 2 3\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"check", folder.path("good")}, 0, ""},
        {{"check", folder.path("warned")},
         1,
         folder.path("warned") + ": camera 1: the FOV model is kept but cannot be projected\n"},
        {{"check", bad}, 1, "Missing position in " + bad + " line 4\n"},
        {{"check", folder.path("missing")},
         2,
         "camview-cameras: cannot read " + folder.path("missing") +
             ": No such file or directory\n"},
        {{"info", folder.path("missing")},
         2,
         "camview-cameras: cannot read " + folder.path("missing") +
             ": No such file or directory\n"},
        {{"info", bad}, 1, "camview-cameras: Missing position in " + bad + " line 4\n"},
    };
    for (const Case& row : cases) {
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, row.status) << row.arguments[1];
        EXPECT_EQ(run.out, "") << row.arguments[1];
        EXPECT_EQ(run.err, row.err) << row.arguments[1];
    }
    // With --json a failed read is one object with its error.
    const ToolRun run = runTool({"info", "--json", bad});
    EXPECT_EQ(run.status, 1);
    const Json info = Json::parse(run.out);
    EXPECT_EQ(info["error"], "Missing position in " + bad + " line 4");
    EXPECT_TRUE(info["format"].is_null());
    EXPECT_EQ(info["views"], Json::array());
}

TEST(CamviewCameras, ReadsTrajectoriesWithTheGivenCameraAndFormat) {
    TempFolder folder;
    const std::string path = folder.write("poses.txt", "1 0 0 10 0 1 0 20 0 0 1 30\n");
    const Json kitti =
        infoJson({path, "--camera", "1241", "376", "718.856", "718.856", "607.1928", "185.2157"});
    EXPECT_EQ(kitti["format"], "kitti");
    EXPECT_EQ(kitti["cameras"][0]["width"], 1241);
    EXPECT_EQ(kitti["cameras"][0]["fx"], 718.856);
    EXPECT_EQ(kitti["views"][0]["center"], Json::parse("[10, 20, 30]"));
    // Named as TUM, the same line has too many numbers.
    const ToolRun run = runTool({"info", path, "--format", "tum"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "camview-cameras: Bad line in " + path + " line 1: more than 8 numbers: 0\n");
}

// Three million 2-D points of 21 bytes of text a piece become 72 MB of keypoints, far beyond an
// address space of 28 MB: the read fails as out of memory, and the program says so.
TEST(CamviewCameras, OutOfMemoryIsAFailedReadWithStatusOne) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    TempFolder folder;
    folder.write("m/cameras.txt", "1 PINHOLE 640 480 500 500 320 240\n");
    std::string keypoints;
    for (int k = 0; k < 3000000; ++k) {
        keypoints += " 1 2 -1";
    }
    folder.write("m/images.txt", "1 1 0 0 0 0 0 0 1 a.jpg\n" + keypoints + "\n");
    TempFolder streams;
    const ToolRun run = finishTool(startTool({"info", folder.path("m")}, streams, [] {
        const rlimit addressSpace{28u << 20, 28u << 20};
        setrlimit(RLIMIT_AS, &addressSpace);
    }));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "camview-cameras: out of memory reading " + folder.path("m") + "\n");
}

TEST(CamviewCameras, RejectsBadCommandLinesWithStatusTwoAndOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const Case cases[] = {
        {{}, "camview-cameras: A subcommand is required"},
        {{"info"}, "camview-cameras: PATH is required"},
        {{"info", MAUPERTUIS, "--format", "obj"},
         "camview-cameras: --format: obj not in {colmap,colmap-text,colmap-binary,nerf,bundler,"
         "opencv,tum,kitti}"},
        {{"convert", MAUPERTUIS, "out"}, "camview-cameras: --to is required"},
        {{"convert", MAUPERTUIS, "out", "--to", "bundler"},
         "camview-cameras: --to: bundler not in {colmap-text,colmap-binary,nerf}"},
        {{"info", MAUPERTUIS, "--camera", "640.5", "480", "1", "1", "1", "1"},
         "camview-cameras: --camera: the width and height must be whole numbers of pixels"},
    };
    for (const Case& row : cases) {
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, 2) << row.firstLine;
        EXPECT_EQ(run.out, "") << row.firstLine;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.firstLine);
    }
}

}  // namespace
