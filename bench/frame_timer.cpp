// Loaded into the viewer with LD_PRELOAD by bench/lens_frame_time.sh: times every call of the
// display callback, the frame drawn and finished (glFinish), and after each frame writes the
// median of the last FRAMES frames in milliseconds to the file CAMVIEW_FRAME_TIME_REPORT names.
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int FRAMES = 100;

void (*display)() = nullptr;
std::array<double, FRAMES> times{};
long long frames = 0;
int reportFile = -1;

void report() {
    if (reportFile < 0) {
        const char* path = std::getenv("CAMVIEW_FRAME_TIME_REPORT");
        reportFile = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    const int count = static_cast<int>(std::min<long long>(frames, FRAMES));
    std::array<double, FRAMES> sorted = times;
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
    char record[64];
    const int length =
        std::snprintf(record, sizeof record, "%20lld %12.3f\n", frames, sorted[count / 2]);
    if (reportFile >= 0 && length > 0) {
        pwrite(reportFile, record, static_cast<std::size_t>(length), 0);
    }
}

void timedDisplay() {
    const auto start = std::chrono::steady_clock::now();
    display();
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times[static_cast<std::size_t>(frames % FRAMES)] = took.count();
    ++frames;
    report();
}

}  // namespace

extern "C" void glutDisplayFunc(void (*callback)()) {
    using DisplayFunc = void (*)(void (*)());
    static const auto real = reinterpret_cast<DisplayFunc>(dlsym(RTLD_NEXT, "glutDisplayFunc"));
    display = callback;
    real(timedDisplay);
}
