// Drives the real viewer for the window tests: a private Xvfb server, the camview process in a
// chosen folder, xdotool input, and screenshots of the window read back as RGB pixels.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct Rgb {
    int r;
    int g;
    int b;
};

// A rectangle of window pixels, origin at the window's top-left corner, y downwards.
struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

// An RGB picture; pixel (x, y) counts from the top-left corner.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const;
    // The pixels of rect that satisfy the test.
    int count(const PixelRect& rect, const std::function<bool(Rgb)>& test) const;
    // The pixels of rect whose whole square of side 2 radius + 1 around them satisfies the test:
    // filled areas count, lines and single points thinner than the square do not.
    int countSolid(const PixelRect& rect, const std::function<bool(Rgb)>& test, int radius) const;
    // The part of this picture inside rect.
    Screenshot crop(const PixelRect& rect) const;
};

// A PNG file as a screenshot; an empty one when it cannot be read.
Screenshot readPng(const std::string& path);

// Pixels that differ from the other picture by more than tolerance in any channel, inside rect;
// pictures of different sizes differ everywhere.
int countDifferences(const Screenshot& a, const Screenshot& b, const PixelRect& rect,
                     int tolerance);

// A child process started with its own standard output and error files; killed when this object
// goes, and also when the test process dies, so no server or viewer outlives a failed test.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts arguments[0] (searched in PATH) in folder, with DISPLAY set to display (unset when
    // empty); extraFd, when not negative, is passed on as descriptor 3.
    bool start(const std::vector<std::string>& arguments, const std::string& folder,
               const std::string& display, const std::string& outputPath,
               const std::string& errorPath, int extraFd = -1);
    // Waits up to timeoutMs for the process to end; true with its exit status when it did.
    bool waitForExit(int timeoutMs, int& status);
    bool running() const;
    void stop();

  private:
    pid_t pid = -1;
};

// Runs a command to its end and returns its exit status (-1 when it could not run).
int runCommand(const std::vector<std::string>& arguments, const std::string& display);

std::string readFile(const std::string& path);

// One Xvfb server on a free display number with a 1600 by 1000 screen, in its own temporary
// folder, with the viewer's window at screen position (100, 100).
class WindowSession {
  public:
    static constexpr int WINDOW_LEFT = 100;
    static constexpr int WINDOW_TOP = 100;
    static constexpr int WINDOW_WIDTH = 1200;
    static constexpr int WINDOW_HEIGHT = 800;

    WindowSession();
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    bool startServer();
    // A new folder inside the session's temporary folder; with the model files copied into it
    // when withModel is set.
    std::string makeRunFolder(const std::string& name, bool withModel);
    // Starts camview in folder with the command-line arguments given.
    bool startViewer(const std::string& folder, const std::vector<std::string>& arguments = {});

    // Input in window pixels; keys by their X names ("Left", "plus", "Escape").
    bool movePointer(int x, int y);
    bool pressKey(const std::string& key, int repeat = 1);
    // Resizes the viewer's window (there is no window manager to refuse); later screenshots
    // cover the new size.
    bool resizeWindow(int width, int height);

    // The window's pixels now, at its current size.
    bool takeScreenshot(Screenshot& shot);
    // Takes screenshots until done accepts one or timeoutMs passes; shot is the last taken.
    bool waitForScreen(const std::function<bool(const Screenshot&)>& done, Screenshot& shot,
                       int timeoutMs = 15000);

    ChildProcess& viewer() { return viewerProcess; }
    std::string viewerOutput() const;
    std::string viewerErrors() const;
    const std::string& displayName() const { return display; }

  private:
    std::string tempFolder;
    std::string display;
    ChildProcess server;
    ChildProcess viewerProcess;
    std::string viewerFolder;
    int windowWidth = WINDOW_WIDTH;
    int windowHeight = WINDOW_HEIGHT;
};
