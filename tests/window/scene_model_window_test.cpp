// The viewer given a scene model: its material's colour in the main view, and the command line's
// refusals before any window opens.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "viewer_window_fixture.h"

namespace {

// A red box 4 units wide and deep and 1 high, y up as OBJ files usually are: the viewer turns
// it to stand on the grid under the free camera, its top face towards the camera.
constexpr const char* BOX_OBJ = R"(mtllib box.mtl
v -2 0 -2
v 2 0 -2
v 2 0 2
v -2 0 2
v -2 1 -2
v 2 1 -2
v 2 1 2
v -2 1 2
vn 0 1 0
vn 0 -1 0
vn 0 0 1
vn 0 0 -1
vn 1 0 0
vn -1 0 0
usemtl red
f 5//1 8//1 7//1 6//1
f 1//2 2//2 3//2 4//2
f 4//3 3//3 7//3 8//3
f 1//4 5//4 6//4 2//4
f 2//5 6//5 7//5 3//5
f 1//6 4//6 8//6 5//6
)";

// Lit face-on by the light behind the eye: 0.2 ambient and 0.7 diffuse of the red 0.9.
bool isBoxRed(Rgb p) { return p.r >= 170 && p.g <= 50 && p.b <= 50; }

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class SceneModelWindowTest : public ViewerWindowTest {};

TEST_F(SceneModelWindowTest, TheMainViewShowsTheMaterialsDiffuseColour) {
    const std::string folder = session.makeRunFolder("run", true);
    writeFile(folder + "/box.obj", BOX_OBJ);
    writeFile(folder + "/box.mtl", "newmtl red\nKd 0.9 0.1 0.1\n");
    ASSERT_NO_FATAL_FAILURE(startViewerIn(folder, {"--model", "box.obj"}));
    const Screenshot shot = settledShot();
    // The top face, 1 unit nearer than the grid, 4 units wide from 9 units away through the
    // 100 degree view: about 150 pixels across the window's centre.
    const PixelRect face{CENTRE_X - 60, CENTRE_Y - 60, 50, 50};
    EXPECT_GE(shot.count(face, isBoxRed), area(face) * 9 / 10);
    // Outside it the grid's black stays.
    const PixelRect beyond{CENTRE_X + 200, CENTRE_Y - 200, 40, 40};
    EXPECT_EQ(shot.count(beyond, isBoxRed), 0);
    // The observer sees the box in the inset.
    EXPECT_GE(shot.count(INSET, isBoxRed), 500);
    EXPECT_EQ(session.viewerErrors(), "");
}

// An 8 by 8 square in OBJ's ground plane (y up) with texture coordinates, under a material whose
// diffuse texture is red on its left half and blue on its right.
constexpr const char* SQUARE_OBJ = R"(mtllib square.mtl
v -4 0 4
v 4 0 4
v 4 0 -4
v -4 0 -4
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 1 0
usemtl halves
f 1/1/1 2/2/1 3/3/1 4/4/1
)";

void writeHalvesPng(const std::string& path) {
    constexpr int SIDE = 64;
    std::vector<unsigned char> pixels(SIDE * SIDE * 3, 0);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            pixels[(y * SIDE + x) * 3 + (x < SIDE / 2 ? 0 : 2)] = 230;
        }
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = SIDE;
    png.height = SIDE;
    png.format = PNG_FORMAT_RGB;
    ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

TEST_F(SceneModelWindowTest, TheMainViewShowsTheMaterialsDiffuseTexture) {
    const std::string folder = session.makeRunFolder("run", true);
    writeFile(folder + "/square.obj", SQUARE_OBJ);
    writeFile(folder + "/square.mtl", "newmtl halves\nKd 1 1 1\nmap_Kd halves.png\n");
    ASSERT_NO_FATAL_FAILURE(writeHalvesPng(folder + "/halves.png"));
    ASSERT_NO_FATAL_FAILURE(startViewerIn(folder, {"--model", "square.obj"}));
    const Screenshot shot = settledShot();
    // The square turns to lie on the grid, its x along the window's: red left, blue right.
    const auto isRed = [](Rgb p) { return p.r >= 150 && p.g <= 40 && p.b <= 40; };
    const auto isBlue = [](Rgb p) { return p.b >= 150 && p.r <= 40 && p.g <= 40; };
    const PixelRect left{CENTRE_X - 120, CENTRE_Y - 110, 60, 60};
    const PixelRect right{CENTRE_X + 60, CENTRE_Y - 110, 60, 60};
    EXPECT_GE(shot.count(left, isRed), area(left) * 9 / 10);
    EXPECT_GE(shot.count(right, isBlue), area(right) * 9 / 10);
    EXPECT_EQ(session.viewerErrors(), "");
}

TEST_F(SceneModelWindowTest, APointCloudShowsInItsColours) {
    const std::string folder = session.makeRunFolder("run", true);
    // A 4 by 4 square of red points every 0.05 units in OBJ's ground plane (y up).
    std::string ply;
    int count = 0;
    for (int i = -40; i <= 40; ++i) {
        for (int j = -40; j <= 40; ++j) {
            ply += std::to_string(i * 0.05) + " 0 " + std::to_string(j * 0.05) + " 250 20 20\n";
            ++count;
        }
    }
    writeFile(folder + "/cloud.ply",
              "ply\nformat ascii 1.0\nelement vertex " + std::to_string(count) +
                  "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar "
                  "red\nproperty uchar green\nproperty uchar blue\nend_header\n" +
                  ply);
    ASSERT_NO_FATAL_FAILURE(startViewerIn(folder, {"--points", "cloud.ply"}));
    const Screenshot shot = settledShot();
    const auto isCloudRed = [](Rgb p) { return p.r >= 200 && p.g <= 60 && p.b <= 60; };
    // About 134 pixels across from 10 units away: a square left of the centre's marker.
    const PixelRect inside{CENTRE_X - 55, CENTRE_Y - 55, 40, 40};
    EXPECT_GE(shot.count(inside, isCloudRed), area(inside) / 2);
    const PixelRect outside{CENTRE_X + 100, CENTRE_Y - 40, 40, 40};
    EXPECT_EQ(shot.count(outside, isCloudRed), 0);
    EXPECT_EQ(session.viewerErrors(), "");
}

// Runs camview without a display and returns its exit status; nothing may open a window.
int runWithoutDisplay(WindowSession& session, const std::vector<std::string>& arguments,
                      std::string& out, std::string& err) {
    const std::string folder = session.makeRunFolder("nodisplay", true);
    ChildProcess viewer;
    std::vector<std::string> command = {CAMVIEW_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_TRUE(viewer.start(command, folder, "", folder + "/out.txt", folder + "/err.txt"));
    int status = -1;
    EXPECT_TRUE(viewer.waitForExit(20000, status));
    out = readFile(folder + "/out.txt");
    err = readFile(folder + "/err.txt");
    return status;
}

TEST(ViewerCommandLineTest, ABadArgumentOrAnUnreadableSceneEndsWithOneLineBeforeAnyWindow) {
    WindowSession session;
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {{"--bogus"}, "camview: The following argument was not expected: --bogus"},
        {{"--model", "missing.obj"}, "camview: "},
        {{"--points", "missing.ply"}, "camview: "},
        {{"--up", "sideways", "--model", "camera.obj"}, "camview: --up: sideways not in"},
    };
    for (const auto& row : rows) {
        std::string out;
        std::string err;
        EXPECT_EQ(runWithoutDisplay(session, row.arguments, out, err), 1) << row.message;
        EXPECT_EQ(out, "") << row.message;
        EXPECT_EQ(err.rfind(row.message, 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

TEST(ViewerCommandLineTest, HelpAndVersionNeedNoDisplay) {
    WindowSession session;
    std::string out;
    std::string err;
    EXPECT_EQ(runWithoutDisplay(session, {"--version"}, out, err), 0);
    EXPECT_EQ(out, "camview " CAMVIEW_VERSION "\n");
    EXPECT_EQ(runWithoutDisplay(session, {"--help"}, out, err), 0);
    EXPECT_EQ(out.rfind("Shows how a camera sees the world", 0), 0u) << out;
    EXPECT_EQ(err, "");
}

}  // namespace
