// Start-up without a window: the inset observer's matrix, and what initScene leaves behind with
// and without a camera model.
#include "app/scene.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/camera.h"
#include "app/camera_model.h"
#include "app/edge_analysis.h"
#include "app/observer.h"
#include "app/render_mode.h"
#include "app/view_settings.h"
#include "camview/math/projection_matrices.h"
#include "support/grid_model.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs initScene in a fresh folder, optionally holding a camera.obj, and returns its output.
class InitSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder.path(""));
        // A read that fails keeps the model read before it: each case starts from none, whatever
        // the cases run before it in this process read.
        cameraModel = ObjModel();
    }
    void TearDown() override { fs::current_path(previous); }

    // Call this before runInitScene, which is when the model is read.
    void writeModel(const std::string& text) { folder.write("camera.obj", text); }

    std::string runInitScene() {
        // Leave state behind that initScene must replace.
        setWindowSize(640, 480);
        aimCameraAtPointer(17, 23, 640, 480);
        advanceRenderMode();
        advanceRenderMode();
        cameraPitch = 45;
        orbitObserver(40, 20);
        zoomObserverSteps(3);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        initScene();
        // Both captures must be ended on every run, because GoogleTest allows one capture per
        // stream at a time and a test may call this function repeatedly. Standard output is
        // returned and standard error is kept in the member.
        errors = ::testing::internal::GetCapturedStderr();
        return ::testing::internal::GetCapturedStdout();
    }

    std::string errors;  // what the last runInitScene wrote to standard error

    TempFolder folder;
    fs::path previous;
};

TEST_F(InitSceneTest, SetsWindowCameraPointerAndProjection) {
    runInitScene();
    EXPECT_EQ(windowWidth, 1200);
    EXPECT_EQ(windowHeight, 800);
    EXPECT_EQ(pointerX, 0);
    EXPECT_EQ(pointerY, 0);
    EXPECT_EQ(renderMode, 0);
    EXPECT_EQ(cameraPosition, Vector3(0, 0, 10));
    EXPECT_EQ(cameraTarget, Vector3(0, 0, 0));
    EXPECT_EQ(cameraPitch, 0);
    // The aspect 1200 / 800 is exactly 1.5 in floating point, so the same function with the same
    // arguments can be compared without a tolerance.
    const Matrix4 expected = perspectiveMatrix(100, 1.5f, 1, 1000);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionMatrix[i], expected[i]) << "element " << i;
    }
}

TEST_F(InitSceneTest, SideBySideEachViewTakesTheAspectOfItsHalf) {
    runInitScene();
    const Matrix4 inset = insetViewProjection();
    EXPECT_FLOAT_EQ(inset[0], 1.0825318f) << "the inset's 400 by 250";
    toggleSetting(&ViewSettings::sideBySide);
    // 600 by 800 each: the camera's view through its 100 degrees, and the observer's with the
    // inset's span across, cot 30 degrees over 1.6, and so more up and down.
    const Matrix4 main = mainViewProjection();
    EXPECT_EQ(main[0], perspectiveMatrix(100, 0.75f, 1, 1000)[0]);
    const Matrix4 observer = insetViewProjection();
    EXPECT_NEAR(observer[0], 1.0825318f, 1e-5f);
    EXPECT_NEAR(observer[5], 1.0825318f * 0.75f, 1e-5f);
    toggleSetting(&ViewSettings::sideBySide);
    EXPECT_EQ(insetViewProjection()[0], inset[0]) << "back to the inset";
}

// The pointer steers from the centre of the camera's view: the window's in the inset layout,
// swapped or not, and the camera's half side by side, the left or, swapped, the right.
TEST_F(InitSceneTest, ThePointerSteersFromTheCentreOfTheCamerasView) {
    runInitScene();
    struct Row {
        const char* name;
        bool sideBySide;
        bool swapped;
        int straightAheadX;  // the pointer column that gives yaw 0
    };
    const Row rows[] = {
        {"inset layout", false, false, 600},
        {"inset layout, swapped", false, true, 600},
        {"side by side", true, false, 300},
        {"side by side, swapped", true, true, 900},
    };
    for (const Row& row : rows) {
        resetViewSettings();
        if (row.sideBySide) {
            toggleSetting(&ViewSettings::sideBySide);
        }
        if (row.swapped) {
            toggleSetting(&ViewSettings::viewsSwapped);
        }
        aimCameraAtPointer(row.straightAheadX, 400, steeringArea());
        EXPECT_EQ(cameraYaw, 0) << row.name;
        EXPECT_EQ(cameraPitch, 0) << row.name;
        // 50 pixels right and 20 down: a yaw of -5 degrees and a pitch of 2, at 0.1 per pixel.
        aimCameraAtPointer(row.straightAheadX + 50, 420, steeringArea());
        EXPECT_FLOAT_EQ(cameraYaw, -5) << row.name;
        EXPECT_FLOAT_EQ(cameraPitch, 2) << row.name;
        EXPECT_EQ(pointerX, static_cast<float>(row.straightAheadX + 50)) << row.name;
    }
    resetViewSettings();
}

TEST_F(InitSceneTest, ObserverLooksAtItsPointFromAboveRight) {
    runInitScene();
    const Matrix4& o = observerMatrix;
    // Unit columns show that the matrix does not scale. The bottom row 0 0 0 1, at elements 3, 7,
    // 11 and 15, shows that it does not project either.
    for (int column = 0; column < 3; ++column) {
        const Vector3 axis(o[4 * column], o[4 * column + 1], o[4 * column + 2]);
        EXPECT_NEAR(axis.length(), 1, 1e-6f) << "column " << column;
    }
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(o[7], 0);
    EXPECT_EQ(o[11], 0);
    EXPECT_EQ(o[15], 1);

    // The eye looks along -z in its own space, so a point that lands on (0, 0, -15) is in the
    // middle of the view, 15 units ahead.
    const Vector3 lookedAt = o * Vector3(-2, -3, 0);
    EXPECT_NEAR(lookedAt.x, 0, 1e-5f);
    EXPECT_NEAR(lookedAt.y, 0, 1e-5f);
    EXPECT_NEAR(lookedAt.z, -15, 1e-5f);

    // The eye is where the world-to-eye transform puts the origin: -R^T t.
    const Vector3 t(o[12], o[13], o[14]);
    // Each component is one column of R dotted with t. That is a product with the transpose, which
    // undoes R only because R is a pure rotation.
    const Vector3 eye(-(o[0] * t.x + o[1] * t.y + o[2] * t.z),
                      -(o[4] * t.x + o[5] * t.y + o[6] * t.z),
                      -(o[8] * t.x + o[9] * t.y + o[10] * t.z));
    // The expected values are rounded to two decimals, hence the wider tolerance. They agree with
    // the distance of 15: from (-2, -3, 0) to the eye is (7.45, 7.5, 10.64), whose length is 15.0.
    EXPECT_NEAR(eye.x, 5.45f, 0.01f);
    EXPECT_NEAR(eye.y, 4.5f, 0.01f);
    EXPECT_NEAR(eye.z, 10.64f, 0.01f);

    // World +y points upward in the inset.
    EXPECT_NEAR(o[5], std::sqrt(3.0f) / 2, 1e-6f);
}

TEST_F(InitSceneTest, MissingModelGivesNoEdges) {
    const std::string output = runInitScene();
    EXPECT_EQ(cameraModel.getGroupCount(), 0);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(hardEdges.empty());
    // One search string for all three lines also fixes their order and that nothing is printed
    // between them.
    EXPECT_NE(output.find("triangles: 0\nEdge Count: 0\nHard Edges Count: 0\n"), std::string::npos)
        << output;
}

TEST_F(InitSceneTest, ReadsTheModelAndSelectsHardEdgesAtSeventyDegrees) {
    // A closed cube: its 12 edges turn by 90 degrees, its 6 face diagonals by 0.
    writeModel(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    // Six quads become 12 triangles with 36 sides. Each side is shared by two triangles, which
    // leaves 18 edges.
    const std::string output = runInitScene();
    EXPECT_EQ(edges.size(), 18u);
    EXPECT_EQ(hardEdges.size(), 12u);
    const std::string counts = "triangles: 12\nEdge Count: 18\nHard Edges Count: 12\n";
    // The sizes are unsigned, so the subtraction below would wrap on a shorter output and substr
    // would throw. The assertion stops the test first.
    ASSERT_GE(output.size(), counts.size()) << output;
    EXPECT_EQ(output.substr(output.size() - counts.size()), counts) << output;
}

TEST_F(InitSceneTest, AModelThatCannotBeReadSaysWhyOnStandardError) {
    struct Row {
        const char* name;
        const char* model;  // nullptr: no camera.obj at all
        const char* errors;
        bool folder = false;  // camera.obj is a folder
    };
    const Row rows[] = {
        {"no camera.obj", nullptr,
         "camview: there is no camera.obj in the working folder, so the inset shows no camera "
         "model\n"},
        {"bad face index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n",
         "camview: Bad face index in camera.obj line 4: 7\n"},
        {"a model that reads", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", ""},
        // The system's reason follows the reader's message.
        {"a folder", nullptr, "camview: Failed to read a OBJ file: camera.obj: Is a directory\n",
         true},
    };
    for (const Row& row : rows) {
        fs::remove_all(folder.path("camera.obj"));
        if (row.model != nullptr) {
            writeModel(row.model);
        }
        if (row.folder) {
            fs::create_directory(folder.path("camera.obj"));
        }
        const std::string output = runInitScene();
        EXPECT_EQ(errors, row.errors) << row.name;
        // Standard output holds the summary and the counts alone, whatever the model.
        EXPECT_EQ(output.rfind("===== ObjModel =====\n", 0), 0u) << row.name << ": " << output;
    }
}

// Files the viewer used to pass over in silence or report wrongly, and bytes of a file that must
// not reach the terminal as they are.
TEST_F(InitSceneTest, OddCameraFilesAreNamedOnStandardError) {
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::string errors;
    };
    const Row rows[] = {
        {"a loop of links", [] { fs::create_symlink("camera.obj", "camera.obj"); },
         "camview: Failed to open a OBJ file to read: camera.obj: Too many levels of symbolic "
         "links\n"},
        {"binary garbage without faces",
         [this] {
             writeModel(
                 "\x7f"
                 "ELF\x02\x01\x01\xff\xfe garbage\n");
         },
         "camview: camera.obj holds no faces, so the inset shows no camera model\n"},
        {"binary garbage with NUL bytes",
         [this] {
             writeModel(
                 std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0\xff\xfe garbage\n",
                             20));
         },
         "camview: NUL byte in camera.obj line 1: not OBJ text\n"},
        {"escape sequence in a bad line", [&] { writeModel(triangle + "f 1 2 \x1b]2;X\x07\n"); },
         "camview: Bad face index in camera.obj line 4: \\x1b]2;X\\x07\n"},
        {"a folder as the library",
         [&] {
             fs::create_directory("camera.mtl");
             writeModel("mtllib camera.mtl\n" + triangle + "f 1 2 3\n");
         },
         "camview: warning: The MTL library camera.mtl is not a regular file; its materials are "
         "not read.\n"},
    };
    for (const Row& row : rows) {
        fs::remove("camera.obj");
        fs::remove("camera.mtl");
        row.prepare();
        runInitScene();
        EXPECT_EQ(errors, row.errors) << row.name;
    }
}

// Out of memory while reading camera.obj is a message, not an abort; the window would still open.
TEST_F(InitSceneTest, ACameraModelTooLargeForTheMemoryIsAMessage) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    writeModel(gridObjText(400));
    // Room for the process as it is and a little more, not for the grid's 320,000 triangles.
    const auto readWithLittleMemory = [] {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (8u << 20);
        const rlimit addressSpace{limit, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &addressSpace);
        initScene();
        return cameraModel.getTriangleCount() == 0 ? 0 : 1;
    };
    EXPECT_EXIT(std::_Exit(readWithLittleMemory()), ::testing::ExitedWithCode(0),
                "camview: out of memory reading camera.obj\n");
}

}  // namespace
