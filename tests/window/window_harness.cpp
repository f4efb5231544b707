// Processes, input and screenshots for the window tests.
#include "window_harness.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef CAMVIEW_PROGRAM
#error "CAMVIEW_PROGRAM must name the camview executable"
#endif
#ifndef CAMVIEW_ASSETS
#error "CAMVIEW_ASSETS must name the folder with camera.obj and camera.mtl"
#endif

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads a binary PPM (P6, maxval 255) as ImageMagick writes it.
bool readPpm(const std::string& path, Screenshot& shot) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    if (!in || magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) {
        return false;
    }
    in.get();
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()),
            static_cast<std::streamsize>(shot.rgb.size()));
    return static_cast<bool>(in);
}

}  // namespace

Rgb Screenshot::at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Screenshot::count(const PixelRect& rect, const std::function<bool(Rgb)>& test) const {
    int found = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, height); ++y) {
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, width); ++x) {
            found += test(at(x, y)) ? 1 : 0;
        }
    }
    return found;
}

int Screenshot::countSolid(const PixelRect& rect, const std::function<bool(Rgb)>& test,
                           int radius) const {
    const int side = 2 * radius + 1;
    int found = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            found += count({x - radius, y - radius, side, side}, test) == side * side ? 1 : 0;
        }
    }
    return found;
}

Screenshot Screenshot::crop(const PixelRect& rect) const {
    Screenshot part;
    part.width = rect.width;
    part.height = rect.height;
    part.rgb.resize(static_cast<size_t>(rect.width) * rect.height * 3);
    for (int y = 0; y < rect.height; ++y) {
        const size_t from = (static_cast<size_t>(rect.y + y) * width + rect.x) * 3;
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(from);
        std::copy(row, row + static_cast<std::ptrdiff_t>(rect.width) * 3,
                  part.rgb.begin() + static_cast<std::ptrdiff_t>(y) * rect.width * 3);
    }
    return part;
}

int countDifferences(const Screenshot& a, const Screenshot& b, const PixelRect& rect,
                     int tolerance) {
    if (a.width != b.width || a.height != b.height) {
        return rect.width * rect.height;
    }
    int differences = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, a.height); ++y) {
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, a.width); ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance) {
                ++differences;
            }
        }
    }
    return differences;
}

Screenshot readPng(const std::string& path) {
    Screenshot shot;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return shot;
    }
    image.format = PNG_FORMAT_RGB;
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) == 0) {
        shot.rgb.clear();
        return shot;
    }
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    return shot;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const std::vector<std::string>& arguments, const std::string& folder,
                         const std::string& display, const std::string& outputPath,
                         const std::string& errorPath, int extraFd) {
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid > 0) {
        return true;
    }
    // In the child: die with the test process, whatever way it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);
    }
    setpgid(0, 0);
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0 || errors < 0 || chdir(folder.c_str()) != 0) {
        _exit(127);
    }
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    if (extraFd >= 0) {
        dup2(extraFd, 3);
    }
    if (display.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", display.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

bool ChildProcess::waitForExit(int timeoutMs, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid > 0) {
        int rawStatus = 0;
        if (waitpid(pid, &rawStatus, WNOHANG) == pid) {
            pid = -1;
            status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : 128 + WTERMSIG(rawStatus);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        sleepMs(20);
    }
    return false;
}

bool ChildProcess::running() const {
    int rawStatus = 0;
    return pid > 0 && waitpid(pid, &rawStatus, WNOHANG) == 0;
}

void ChildProcess::stop() {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

int runCommand(const std::vector<std::string>& arguments, const std::string& display) {
    ChildProcess command;
    if (!command.start(arguments, "/", display, "/dev/null", "/dev/null")) {
        return -1;
    }
    int status = -1;
    return command.waitForExit(30000, status) ? status : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WindowSession::WindowSession() {
    char pattern[] = "/tmp/camview-window-XXXXXX";
    const char* made = mkdtemp(pattern);
    tempFolder = made ? made : "";
}

WindowSession::~WindowSession() {
    viewerProcess.stop();
    server.stop();
    if (!tempFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempFolder, ignored);
    }
}

bool WindowSession::startServer() {
    // Xvfb picks a free display number itself and writes it to descriptor 3 once it accepts
    // connections, so parallel tests never race for a number. Without -noreset the server resets
    // whenever its last client leaves and refuses connections meanwhile: the viewer starting
    // while a screenshot or xdotool call ends would fail to open the display.
    int pipeEnds[2];
    if (tempFolder.empty() || pipe(pipeEnds) != 0) {
        return false;
    }
    const bool started =
        server.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                      "-br", "-noreset"},
                     "/", "", tempFolder + "/xvfb.out", tempFolder + "/xvfb.err", pipeEnds[1]);
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (started && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty()) {
        return false;
    }
    display = ":" + number;
    return true;
}

std::string WindowSession::makeRunFolder(const std::string& name, bool withModel) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(tempFolder) / name;
    fs::create_directories(folder);
    if (withModel) {
        for (const char* file : {"camera.obj", "camera.mtl"}) {
            fs::copy_file(fs::path(CAMVIEW_ASSETS) / file, folder / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    return folder.string();
}

bool WindowSession::startViewer(const std::string& folder,
                                const std::vector<std::string>& arguments) {
    viewerFolder = folder;
    std::vector<std::string> command = {CAMVIEW_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return viewerProcess.start(command, folder, display, folder + "/stdout.txt",
                               folder + "/stderr.txt");
}

std::string WindowSession::viewerOutput() const { return readFile(viewerFolder + "/stdout.txt"); }

std::string WindowSession::viewerErrors() const { return readFile(viewerFolder + "/stderr.txt"); }

bool WindowSession::movePointer(int x, int y) {
    return runCommand({"xdotool", "mousemove", std::to_string(WINDOW_LEFT + x),
                       std::to_string(WINDOW_TOP + y)},
                      display) == 0;
}

bool WindowSession::pressKey(const std::string& key, int repeat) {
    return runCommand({"xdotool", "key", "--repeat", std::to_string(repeat), "--delay", "20", key},
                      display) == 0;
}

bool WindowSession::resizeWindow(int width, int height) {
    if (runCommand({"xdotool", "search", "--name", "camview", "windowsize", std::to_string(width),
                    std::to_string(height)},
                   display) != 0) {
        return false;
    }
    windowWidth = width;
    windowHeight = height;
    return true;
}

bool WindowSession::takeScreenshot(Screenshot& shot) {
    const std::string path = tempFolder + "/shot.ppm";
    Screenshot screen;
    if (runCommand({"import", "-window", "root", "-depth", "8", path}, display) != 0 ||
        !readPpm(path, screen)) {
        return false;
    }
    shot = screen.crop({WINDOW_LEFT, WINDOW_TOP, windowWidth, windowHeight});
    return true;
}

bool WindowSession::waitForScreen(const std::function<bool(const Screenshot&)>& done,
                                  Screenshot& shot, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (takeScreenshot(shot) && done(shot)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        sleepMs(50);
    }
}
