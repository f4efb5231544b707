// "p" in a real window: each press writes the next camview-NNNN.png of the window's picture and
// names it on standard output; in a folder that cannot be written it says why on standard error
// and the viewer goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "viewer_window_fixture.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ScreenshotWindowTest : public ViewerWindowTest {
  protected:
    void TearDown() override {
        if (!immutableFolder.empty()) {
            runCommand({"chattr", "-i", immutableFolder}, "");
        }
    }

    std::string startInFolder() {
        folder = session.makeRunFolder("run", true);
        EXPECT_TRUE(session.startViewer(folder));
        EXPECT_TRUE(session.waitForScreen(showsFirstFrame, startShot))
            << "no frame appeared; viewer errors: " << session.viewerErrors();
        return folder;
    }

    // Waits until the viewer's standard output or error ends with text.
    bool waitForLine(bool onErrors, const std::string& text) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (endsWith(onErrors ? session.viewerErrors() : session.viewerOutput(), text)) {
                return true;
            }
            sleepMs(50);
        }
        return false;
    }

    // Makes the run folder unwritable for the viewer: without write permission, and, since
    // root ignores permissions, immutable as well where the file system allows it. False when
    // the folder stays writable all the same.
    bool makeFolderReadOnly() {
        chmod(folder.c_str(), 0555);
        if (geteuid() == 0 && runCommand({"chattr", "+i", folder}, "") == 0) {
            immutableFolder = folder;
        }
        const std::string probe = folder + "/probe";
        FILE* file = std::fopen(probe.c_str(), "w");
        if (file == nullptr) {
            return true;
        }
        std::fclose(file);
        std::remove(probe.c_str());
        return false;
    }

    std::string folder;
    std::string immutableFolder;
};

TEST_F(ScreenshotWindowTest, PWritesTheWindowsPictureUnderTheNextFreeName) {
    startInFolder();
    const Screenshot window = pointerAtCentre();
    const std::string output = session.viewerOutput();
    for (const char* name : {"camview-0001.png", "camview-0002.png"}) {
        ASSERT_TRUE(session.pressKey("p")) << name;
        ASSERT_TRUE(waitForLine(false, "Saved a screenshot to " + std::string(name) + "\n"))
            << name << "; output: " << session.viewerOutput().substr(output.size())
            << "; errors: " << session.viewerErrors();
        const Screenshot saved = readPng(folder + "/" + name);
        ASSERT_EQ(saved.width, WIDTH) << name;
        ASSERT_EQ(saved.height, HEIGHT) << name;
        EXPECT_EQ(countDifferences(window, saved, {0, 0, WIDTH, HEIGHT}, 8), 0) << name;
    }
    EXPECT_EQ(session.viewerErrors(), "");
    EXPECT_TRUE(session.viewer().running());
}

TEST_F(ScreenshotWindowTest, PInAReadOnlyFolderSaysWhyAndTheViewerGoesOn) {
    startInFolder();
    const Screenshot before = pointerAtCentre();
    if (!makeFolderReadOnly()) {
        GTEST_SKIP() << "cannot make a folder read-only here (root without chattr)";
    }
    const std::string output = session.viewerOutput();
    ASSERT_TRUE(session.pressKey("p"));
    EXPECT_TRUE(waitForLine(
        true, "camview: could not save a screenshot: ./camview-0001.png: " +
                  std::string(geteuid() == 0 ? "Operation not permitted" : "Permission denied") +
                  "\n"))
        << session.viewerErrors();
    EXPECT_EQ(session.viewerOutput(), output);
    EXPECT_FALSE(std::filesystem::exists(folder + "/camview-0001.png"));

    // It keeps drawing and following the pointer.
    ASSERT_TRUE(session.movePointer(CENTRE_X + 200, CENTRE_Y));
    shotDifferentFrom(before);
    EXPECT_TRUE(session.viewer().running());
}

}  // namespace
