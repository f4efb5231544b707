// What the viewer's window tests share: the window's layout, the colours they look for, and a
// fixture that starts Xvfb and the viewer and takes settled screenshots.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "window_harness.h"

constexpr int WIDTH = WindowSession::WINDOW_WIDTH;
constexpr int HEIGHT = WindowSession::WINDOW_HEIGHT;
constexpr int CENTRE_X = WIDTH / 2;
constexpr int CENTRE_Y = HEIGHT / 2;
// The inset: 400 by 250 pixels at (13, 13) from the lower-left corner, in window rows.
constexpr PixelRect insetFor(int windowHeight) { return {13, windowHeight - 13 - 250, 400, 250}; }
constexpr PixelRect INSET = insetFor(HEIGHT);
// Where the camera model appears in the inset at the home pose, with a margin.
constexpr PixelRect MODEL_BOX{13, 680, 110, 100};
// The overlay's first line; it follows the pointer, so view comparisons leave it out.
constexpr PixelRect POINTER_LINE{0, 0, 200, 16};

inline bool isInsetGrey(Rgb p) {
    return std::abs(p.r - 26) <= 3 && std::abs(p.g - 26) <= 3 && std::abs(p.b - 26) <= 3;
}
inline bool isBlack(Rgb p) { return p.r <= 8 && p.g <= 8 && p.b <= 8; }
inline bool isWhite(Rgb p) { return p.r >= 200 && p.g >= 200 && p.b >= 200; }
inline bool isPureYellow(Rgb p) { return p.r >= 200 && p.g >= 200 && p.b <= 60; }
// Yellow, also half blended over black, red or green (the crosshair's anti-aliased arms).
inline bool isYellowish(Rgb p) { return p.r >= 90 && p.g >= 90 && p.b <= 80; }
// The half-transparent lit yellow of the camera model over the inset's grey: red and green
// alike and well above blue. The inset's olive grid lines are too blue to pass.
inline bool isModelYellow(Rgb p) {
    return p.r >= 50 && std::abs(p.r - p.g) <= 20 && p.b * 10 <= p.r * 4;
}
inline bool isPureRed(Rgb p) { return p.r >= 200 && p.g <= 60 && p.b <= 60; }
inline bool isPureGreen(Rgb p) { return p.g >= 200 && p.r <= 60 && p.b <= 60; }
inline bool isPureBlue(Rgb p) { return p.b >= 200 && p.r <= 60 && p.g <= 60; }

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline int area(const PixelRect& r) { return r.width * r.height; }

// The viewer's first frame is on the screen: the inset's grey fills most of the inset.
inline bool showsFirstFrame(const Screenshot& s) {
    return s.count(INSET, isInsetGrey) > area(INSET) / 2;
}

// Everything of the window outside the inset, with a margin.
constexpr PixelRect RIGHT_OF_INSET{INSET.x + INSET.width + 2, 0, WIDTH - INSET.width - 15, HEIGHT};
constexpr PixelRect ABOVE_INSET{0, 0, WIDTH, INSET.y - 2};
// The overlay's nine lines at the top-left corner.
constexpr PixelRect OVERLAY_LINES{0, 0, 320, 120};

// Pixels inside rect that are text-white in one picture and not in the other.
inline int countTextDifferences(const Screenshot& a, const Screenshot& b, const PixelRect& rect) {
    int differences = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            differences += isWhite(a.at(x, y)) != isWhite(b.at(x, y)) ? 1 : 0;
        }
    }
    return differences;
}

class ViewerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.startServer()) << "Xvfb did not start (is the xvfb package in?)";
        // Keep the pointer off the window until a test moves it, so that the first frames show
        // the start-up pose.
        ASSERT_EQ(runCommand({"xdotool", "mousemove", "20", "20"}, display()), 0)
            << "xdotool did not run";
    }

    std::string display() { return session.displayName(); }

    // Starts the viewer and waits for its first frame: the inset's grey is on the screen.
    void startViewer(bool withModel) { startViewerIn(session.makeRunFolder("run", withModel)); }

    void startViewerIn(const std::string& folder, const std::vector<std::string>& arguments = {}) {
        ASSERT_TRUE(session.startViewer(folder, arguments));
        waitForFirstFrame();
    }

    // Waits for the started viewer's first frame and keeps it as startShot.
    void waitForFirstFrame() {
        ASSERT_TRUE(session.waitForScreen(showsFirstFrame, startShot))
            << "no frame appeared; viewer errors: " << session.viewerErrors();
    }

    // Waits until the view settles after input: two screenshots a few frames apart agree.
    Screenshot settledShot() {
        Screenshot previous;
        Screenshot shot;
        session.takeScreenshot(previous);
        for (int attempt = 0; attempt < 50; ++attempt) {
            sleepMs(150);
            session.takeScreenshot(shot);
            if (countDifferences(previous, shot, {0, 16, shot.width, shot.height - 16}, 0) == 0) {
                break;
            }
            previous = shot;
        }
        return shot;
    }

    // Waits until the main view, overlay's pointer line aside, differs from reference.
    Screenshot shotDifferentFrom(const Screenshot& reference) {
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(reference, s, {0, 16, WIDTH, HEIGHT - 16}, 24) > 100;
            },
            shot);
        sleepMs(150);
        return settledShot();
    }

    // A drag with a mouse button held (1 left, 2 middle, 3 right) from one window point to
    // another, through steps motion events on the way; with heldKey (an X key name such as
    // "shift") held down from before the press to after the release.
    bool drag(int button, int fromX, int fromY, int toX, int toY, int steps = 10,
              const std::string& heldKey = "") {
        std::vector<std::string> command = {"xdotool"};
        const auto moveTo = [&](int x, int y) {
            command.insert(command.end(),
                           {"mousemove", std::to_string(WindowSession::WINDOW_LEFT + x),
                            std::to_string(WindowSession::WINDOW_TOP + y)});
        };
        moveTo(fromX, fromY);
        if (!heldKey.empty()) {
            command.insert(command.end(), {"keydown", heldKey});
        }
        command.insert(command.end(), {"mousedown", std::to_string(button)});
        for (int i = 1; i <= steps; ++i) {
            moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        }
        command.insert(command.end(), {"mouseup", std::to_string(button)});
        if (!heldKey.empty()) {
            command.insert(command.end(), {"keyup", heldKey});
        }
        return runCommand(command, display()) == 0;
    }

    // Wheel steps: button 4 turns the wheel up (away from the user), 5 down.
    bool turnWheel(int button, int clicks) {
        return runCommand({"xdotool", "click", "--repeat", std::to_string(clicks), "--delay", "20",
                           std::to_string(button)},
                          display()) == 0;
    }

    // The pointer at the window's centre, where it leaves the camera's angles at 0 and keys
    // reach the window.
    Screenshot pointerAtCentre() {
        EXPECT_TRUE(session.movePointer(CENTRE_X, CENTRE_Y));
        return shotDifferentFrom(startShot);
    }

    // Waits until rect differs from reference in many pixels, then for a settled picture.
    Screenshot shotDifferentFromIn(const Screenshot& reference, const PixelRect& rect) {
        Screenshot shot;
        session.waitForScreen(
            [&](const Screenshot& s) { return countDifferences(reference, s, rect, 24) > 500; },
            shot);
        return settledShot();
    }

    // Waits until the picture matches reference within a few pixels; false when it never does.
    bool waitForPicture(const Screenshot& reference, int allowedDifferences = 20) {
        Screenshot shot;
        return session.waitForScreen(
            [&](const Screenshot& s) {
                return countDifferences(reference, s, {0, 0, WIDTH, HEIGHT}, 24) <=
                       allowedDifferences;
            },
            shot);
    }

#ifdef FRAME_ALLOCATION_COUNTER
    // Starts the viewer in folder with the frame allocation counter loaded into it, and only
    // into it: it writes its frame and allocation counts into the folder.
    bool startCountingViewer(const std::string& folder,
                             const std::vector<std::string>& arguments = {}) {
        reportPath = folder + "/allocations.txt";
        setenv("LD_PRELOAD", FRAME_ALLOCATION_COUNTER, 1);
        setenv("CAMVIEW_ALLOCATION_REPORT", reportPath.c_str(), 1);
        const bool started = session.startViewer(folder, arguments);
        unsetenv("LD_PRELOAD");
        unsetenv("CAMVIEW_ALLOCATION_REPORT");
        return started;
    }

    // The viewer's finished frames and heap allocations so far, as its counter last wrote them.
    bool readCounts(unsigned long long& frames, unsigned long long& allocations) {
        std::istringstream in(readFile(reportPath));
        return static_cast<bool>(in >> frames >> allocations);
    }

    // The allocations of at least `frames` frames drawn one after the other, counted from the
    // end of the frame in progress: waits for them, up to a minute.
    unsigned long long allocationsOverFrames(unsigned long long frames) {
        unsigned long long firstFrame = 0;
        unsigned long long first = 0;
        EXPECT_TRUE(readCounts(firstFrame, first)) << "no allocation report";
        unsigned long long frame = firstFrame;
        unsigned long long last = first;
        for (int attempt = 0; attempt < 600 && frame < firstFrame + frames; ++attempt) {
            sleepMs(100);
            readCounts(frame, last);
        }
        EXPECT_GE(frame, firstFrame + frames) << "the viewer stopped drawing";
        return last - first;
    }

    std::string reportPath;
#endif

    WindowSession session;
    Screenshot startShot;
};
