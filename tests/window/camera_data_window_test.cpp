// The viewer on the maupertuis reconstruction in a real window: its four frustums with their
// photographs, looking through 00.jpg with the photograph letterboxed and the observed points on
// their observations, a click that selects a frustum, Home back to the free camera, and the
// failed read and the missing photograph.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "viewer_window_fixture.h"

namespace {

const std::string MAUPERTUIS = CAMVIEW_EXAMPLES_DATA "/maupertuis";
// maupertuis's photographs are 1919 x 1079: in the 1200 x 800 window the letterbox keeps all of
// the width and 1200 / 1919 * 1079 = 674.7 rows, centred.
constexpr double IMAGE_WIDTH = 1919;
constexpr double IMAGE_HEIGHT = 1079;
constexpr double PHOTO_SCALE = WIDTH / IMAGE_WIDTH;
constexpr double PHOTO_TOP = (HEIGHT - IMAGE_HEIGHT * PHOTO_SCALE) / 2;
// Between the overlay's lines at the left and the view's lines at the right, in the upper bar.
constexpr PixelRect UPPER_BAR{420, 24, 300, 30};

// The frustums' cyan, also where line smoothing blends it with the inset's grey.
bool isFrustumCyan(Rgb p) { return p.b >= 150 && p.g >= 120 && p.r * 2 < p.b && p.b - p.r > 80; }
// The selected frustum's orange.
bool isSelectedOrange(Rgb p) { return p.r >= 200 && p.g >= 100 && p.g <= 190 && p.b <= 80; }
// The observed points' pure green.
bool isPointGreen(Rgb p) { return p.g >= 200 && p.r <= 90 && p.b <= 90; }
bool isDark(Rgb p) { return p.r <= 12 && p.g <= 12 && p.b <= 12; }
// The grid's olive lines, also blended in part over black.
bool isGridOlive(Rgb p) { return p.r >= 16 && std::abs(p.r - p.g) <= 10 && p.b * 10 < p.r * 7; }
// A pixel of a photograph: none of the colours the viewer draws over the black itself.
bool isPhotograph(Rgb p) {
    return !isDark(p) && !isGridOlive(p) && !isPointGreen(p) && !isFrustumCyan(p);
}

// The observations of a view in images.txt that see a 3-D point: (x, y) in pixels.
std::vector<std::pair<double, double>> observationsOf(const std::string& name) {
    std::ifstream in(MAUPERTUIS + "/images.txt");
    std::string line;
    std::vector<std::pair<double, double>> found;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::string points;
        std::getline(in, points);
        if (line.size() < name.size() ||
            line.compare(line.size() - name.size(), name.size(), name) != 0) {
            continue;
        }
        std::istringstream fields(points);
        double x = 0;
        double y = 0;
        long long id = 0;
        while (fields >> x >> y >> id) {
            if (id >= 0) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

class CameraDataWindowTest : public ViewerWindowTest {
  protected:
    // Starts the viewer on the data with the roof's up, and waits until every photograph is in:
    // the progress line at the top-right has gone.
    void startOn(const std::string& data) {
        const std::string folder = session.makeRunFolder("run", true);
        ASSERT_TRUE(startCountingViewer(folder, {data, "--up", "-z"}));
        ASSERT_NO_FATAL_FAILURE(waitForFirstFrame());
        ASSERT_TRUE(session.waitForScreen(
            [](const Screenshot& s) {
                return s.count({WIDTH - 200, 0, 200, 14}, isWhite) +
                           s.count({WIDTH - 200, 0, 200, 14}, [](Rgb p) { return p.r > 150; }) ==
                       0;
            },
            startShot))
            << "the photographs did not load";
        ASSERT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
        sleepMs(300);
        startShot = settledShot();
    }

    // Presses the keys and waits for the picture to change, then for it to settle.
    Screenshot shotAfterKeys(const std::vector<std::string>& keys, const Screenshot& before) {
        for (const std::string& key : keys) {
            EXPECT_TRUE(session.pressKey(key)) << key;
        }
        return shotDifferentFrom(before);
    }

    // Presses the key and waits for the main view to change, then for it to settle.
    Screenshot afterKey(const std::string& key, const Screenshot& before) {
        EXPECT_TRUE(session.pressKey(key)) << key;
        return shotDifferentFrom(before);
    }

    // Whether the picture shows the letterbox of a view: dark bars above and below, a photograph
    // between them.
    static bool showsLetterbox(const Screenshot& s) {
        const PixelRect photo{INSET.x + INSET.width + 20, static_cast<int>(PHOTO_TOP) + 20, 300,
                              200};
        return s.count(UPPER_BAR, isDark) == area(UPPER_BAR) &&
               s.count(photo, isPhotograph) > area(photo) * 3 / 4;
    }
};

// The groups of at least minimumSize pixels that pass the test and touch one another (with
// their eight neighbours) inside rect.
int countConnectedGroups(const Screenshot& shot, const PixelRect& rect,
                         const std::function<bool(Rgb)>& test, int minimumSize) {
    std::vector<char> seen(static_cast<std::size_t>(rect.width) * rect.height, 0);
    int groups = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            if (seen[y * rect.width + x] || !test(shot.at(rect.x + x, rect.y + y))) {
                continue;
            }
            int size = 0;
            stack.assign(1, {x, y});
            seen[y * rect.width + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= rect.width || ny >= rect.height ||
                            seen[ny * rect.width + nx] ||
                            !test(shot.at(rect.x + nx, rect.y + ny))) {
                            continue;
                        }
                        seen[ny * rect.width + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            groups += size >= minimumSize ? 1 : 0;
        }
    }
    return groups;
}

TEST_F(CameraDataWindowTest, TheFourFrustumsAppearWithTheirPhotographs) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    EXPECT_GT(startShot.count(INSET, isFrustumCyan), 100);
    // In the whole window (after "v"), with the frustums shrunk so that none touches another:
    // four frustums, each with a photograph inside its edges.
    const Screenshot swapped = afterKey("v", startShot);
    const Screenshot shrunk =
        shotAfterKeys({"braceleft", "braceleft", "braceleft", "braceleft", "braceleft"}, swapped);
    const PixelRect above{0, 0, WIDTH, INSET.y - 2};
    EXPECT_EQ(countConnectedGroups(shrunk, above, isFrustumCyan, 40), 4);
    EXPECT_GT(shrunk.count(above, isPhotograph), 400);
    EXPECT_EQ(session.viewerErrors(), "");
}

TEST_F(CameraDataWindowTest, PageDownLooksThrough00WithItsPhotographAndObservedPoints) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    EXPECT_FALSE(showsLetterbox(startShot));
    const Screenshot through = afterKey("Next", startShot);
    ASSERT_TRUE(showsLetterbox(through));
    // The lower bar too, right of the inset.
    const PixelRect lowerBar{INSET.x + INSET.width + 20, HEIGHT - 50, 300, 40};
    EXPECT_EQ(through.count(lowerBar, isDark), area(lowerBar));

    // Every observed point of 00.jpg where the letterbox puts its observation, within two
    // pixels: a green square of 5 pixels covers the observation's pixel.
    const std::vector<std::pair<double, double>> observations = observationsOf("00.jpg");
    ASSERT_GT(observations.size(), 500u);
    int checked = 0;
    int landed = 0;
    for (const auto& [x, y] : observations) {
        const int wx = static_cast<int>(x * PHOTO_SCALE);
        const int wy = static_cast<int>(PHOTO_TOP + y * PHOTO_SCALE);
        // Not under the inset, the overlay's lines or the view's lines.
        if ((wx < INSET.x + INSET.width + 4 && wy > INSET.y - 4) || wy < 100 || wx < 4 ||
            wx >= WIDTH - 4) {
            continue;
        }
        ++checked;
        landed += through.count({wx - 2, wy - 2, 5, 5}, isPointGreen) > 0 ? 1 : 0;
    }
    ASSERT_GT(checked, 300);
    EXPECT_GE(landed, checked * 97 / 100) << landed << " of " << checked;
    // The selected frustum turns orange in the inset.
    EXPECT_GT(through.count(INSET, isSelectedOrange), 20);
}

// The selected view's lines, drawn in exactly this orange.
bool isViewText(Rgb p) {
    return std::abs(p.r - 255) <= 2 && std::abs(p.g - 191) <= 2 && std::abs(p.b - 89) <= 2;
}

// In windows too narrow for both at the top, the view's lines go below the overlay's block.
TEST_F(CameraDataWindowTest, InSmallWindowsTheViewsLinesStandClearOfTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    afterKey("Next", startShot);
    // The overlay's ten lines, 40 characters of 8 pixels at most, at the top-left.
    const PixelRect overlayBlock{0, 0, 321, 120};
    for (const PixelRect size : {PixelRect{0, 0, 800, 600}, PixelRect{0, 0, 640, 480}}) {
        const std::string name = std::to_string(size.width) + " by " + std::to_string(size.height);
        // The pointer stays where it is: a move would step out of the view.
        ASSERT_TRUE(session.resizeWindow(size.width, size.height)) << name;
        sleepMs(300);
        const Screenshot shot = settledShot();
        EXPECT_GT(shot.count(size, isViewText), 300) << name << ": no view lines";
        EXPECT_EQ(shot.count(overlayBlock, isViewText), 0) << name;
    }
}

TEST_F(CameraDataWindowTest, FramesDoNotAllocateOnceThePhotographsAreIn) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    EXPECT_EQ(allocationsOverFrames(10), 0u) << "the data in the observer's view";
    const Screenshot through = afterKey("Next", startShot);
    ASSERT_TRUE(showsLetterbox(through));
    EXPECT_EQ(allocationsOverFrames(20), 0u) << "through 00.jpg";
    shotAfterKeys({"f", "m"}, through);
    EXPECT_EQ(allocationsOverFrames(20), 0u) << "through 00.jpg with its frustum and matrices";
}

TEST_F(CameraDataWindowTest, AClickOnAFrustumLooksThroughIt) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    // A pixel of a frustum's edge in the inset, away from the others' where it can be.
    int clickX = -1;
    int clickY = -1;
    for (int y = INSET.y; y < INSET.y + INSET.height && clickX < 0; ++y) {
        for (int x = INSET.x; x < INSET.x + INSET.width; ++x) {
            if (startShot.countSolid({x, y, 1, 1}, isFrustumCyan, 1) == 1) {
                clickX = x;
                clickY = y;
                break;
            }
        }
    }
    ASSERT_GE(clickX, 0) << "no frustum in the inset";
    ASSERT_TRUE(session.movePointer(clickX, clickY));
    ASSERT_EQ(runCommand({"xdotool", "click", "1"}, display()), 0);
    Screenshot through;
    EXPECT_TRUE(session.waitForScreen(showsLetterbox, through)) << "no view selected";
    EXPECT_GT(through.count(INSET, isSelectedOrange), 20);
}

TEST_F(CameraDataWindowTest, HomeGoesBackToTheFreeCameraAsItWas) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    const Screenshot through = afterKey("Next", startShot);
    ASSERT_TRUE(showsLetterbox(through));
    const Screenshot next = afterKey("Next", through);
    ASSERT_TRUE(showsLetterbox(next));
    ASSERT_TRUE(session.pressKey("Home"));
    EXPECT_TRUE(waitForPicture(startShot)) << "Home did not restore the free camera's frame";
}

TEST_F(CameraDataWindowTest, AMovementKeyStepsOutOfTheViewAtItsPose) {
    ASSERT_NO_FATAL_FAILURE(startOn(MAUPERTUIS));
    const Screenshot through = afterKey("Next", startShot);
    ASSERT_TRUE(showsLetterbox(through));
    // "+" steps forward from the view's pose: the whole window is the free camera's again, no
    // letterbox, no photograph, and far from the free camera's own start-up picture; the
    // observed points (thousands of green pixels) are gone with the selection, but for the
    // world's green axis.
    const Screenshot stepped = afterKey("plus", through);
    EXPECT_FALSE(showsLetterbox(stepped));
    EXPECT_GT(through.count({0, 100, WIDTH, 400}, isPointGreen), 2000);
    EXPECT_LT(stepped.count({0, 100, WIDTH, 400}, isPointGreen), 200);
    EXPECT_GT(countDifferences(startShot, stepped, RIGHT_OF_INSET, 24), area(RIGHT_OF_INSET) / 20);
    EXPECT_LT(stepped.count(INSET, isSelectedOrange), 10);
}

TEST_F(CameraDataWindowTest, AMissingPhotographLeavesItsFrustumBareWithOneWarning) {
    const std::string data = session.makeRunFolder("data", false);
    std::filesystem::copy(MAUPERTUIS, data,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(data + "/images/00.jpg");
    ASSERT_NO_FATAL_FAILURE(startOn(data));
    const std::string errors = session.viewerErrors();
    EXPECT_EQ(errors.find("camview: warning: "), 0u) << errors;
    EXPECT_NE(errors.find("00.jpg"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    // Through 00.jpg: no photograph between the bars, only the grid and the points.
    const Screenshot through = afterKey("Next", startShot);
    const PixelRect photo{INSET.x + INSET.width + 20, static_cast<int>(PHOTO_TOP) + 20, 300, 200};
    EXPECT_LT(through.count(photo, isPhotograph), area(photo) / 20);
    EXPECT_GT(through.count({0, 100, WIDTH, 400}, isPointGreen), 100);
}

TEST_F(CameraDataWindowTest, ATrajectoryIsALineWithAFrustumEverySoManyPoses) {
    // 200 poses of a TUM trajectory on a circle of radius 3 rising by 0.01 a pose, all looking
    // the same way: its line through the centres and about 40 frustums along it.
    const std::string folder = session.makeRunFolder("trajectory", false);
    std::ofstream trajectory(folder + "/poses.txt");
    trajectory << "# timestamp tx ty tz qx qy qz qw\n";
    for (int i = 0; i < 200; ++i) {
        trajectory << i << ' ' << 3 * std::cos(i * 0.05) << ' ' << 3 * std::sin(i * 0.05) << ' '
                   << i * 0.01 << " 0 0 0 1\n";
    }
    trajectory.close();
    ASSERT_NO_FATAL_FAILURE(startOn(folder + "/poses.txt"));
    const Screenshot swapped = afterKey("v", startShot);
    const auto isTrajectoryLine = [](Rgb p) {
        return p.r >= 150 && p.g >= 150 && std::abs(p.r - p.g) <= 20 && p.b >= 50 && p.b <= 150;
    };
    EXPECT_GT(swapped.count({0, 0, WIDTH, HEIGHT}, isTrajectoryLine), 200);
    EXPECT_GT(swapped.count({0, 0, WIDTH, HEIGHT}, isFrustumCyan), 2000);
    // The trajectory has no photographs: no warnings either.
    EXPECT_EQ(session.viewerErrors(), "");
}

}  // namespace

namespace {

TEST(CameraDataCommandLineTest, DataThatFailsToReadEndsWithItsMessageBeforeAnyWindow) {
    WindowSession session;
    const std::string data = session.makeRunFolder("broken", false);
    std::ofstream(data + "/cameras.txt") << "1 PINHOLE 640 480 500 abc 320 240\n";
    std::ofstream(data + "/images.txt") << "";
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // what the line on standard error holds
    } rows[] = {
        {{data}, "cameras.txt"},
        {{data + "/nothing-here"}, "nothing-here"},
    };
    for (const auto& row : rows) {
        const std::string folder = session.makeRunFolder("nodisplay", true);
        ChildProcess viewer;
        std::vector<std::string> command = {CAMVIEW_PROGRAM};
        command.insert(command.end(), row.arguments.begin(), row.arguments.end());
        ASSERT_TRUE(viewer.start(command, folder, "", folder + "/out.txt", folder + "/err.txt"));
        int status = -1;
        ASSERT_TRUE(viewer.waitForExit(20000, status));
        EXPECT_EQ(status, 1) << row.message;
        // Nothing printed on standard output: not even the camera model's summary.
        EXPECT_EQ(readFile(folder + "/out.txt"), "") << row.message;
        const std::string errors = readFile(folder + "/err.txt");
        EXPECT_EQ(errors.rfind("camview: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
}

}  // namespace
