// Loaded with LD_PRELOAD into the viewer and into the reference drawing program by
// camview_data_bench, and into the viewer by bench/lens_frame_time.sh, so that every frame
// figure is taken the same way:
// - every call of the display callback is timed, the frame drawn and finished (glFinish), and
//   the heap allocations that the program's own code (the executable and the C++ library, not
//   the OpenGL driver's C code) makes on the window's thread during it are counted; once
//   CAMVIEW_FRAME_CLOCK_SKIP frames (default 3) and then CAMVIEW_FRAME_CLOCK_FRAMES (default 20)
//   have been drawn, the line "MEDIAN_MS MEDIAN_ALLOCATIONS FRAMES_DRAWN" of the measured frames
//   goes to the file CAMVIEW_FRAME_CLOCK_REPORT; with CAMVIEW_FRAME_CLOCK_ROLLING=1 the line is
//   written again after every later frame, for the last CAMVIEW_FRAME_CLOCK_FRAMES frames, so
//   that a script that changes what the window shows can read the frames drawn since; with
//   CAMVIEW_THUMBNAILS_EXPECTED set, the frames are counted from the one that shows the last
//   thumbnail, so that no decoding runs beside them;
// - with CAMVIEW_THUMBNAILS_EXPECTED=N, the buffer swap after the N-th texture upload
//   (glTexSubImage2D: each photograph's thumbnail) writes the CLOCK_MONOTONIC time in seconds
//   to CAMVIEW_THUMBNAIL_REPORT.
#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The C library's own allocator, under the names it exports for interposers like this one.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<bool> counting{false};
pthread_t displayThread;
long long allocations = 0;
// The address ranges of the executable's segments and of the C++ library's (whose string and
// container functions allocate for the program): an allocation called from either is the
// program's own. The driver's compiler also calls the C++ library, so the reference program's
// count shows what the driver adds.
struct AddressRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};
AddressRange program;
AddressRange cppLibrary;

int findObjects(dl_phdr_info* info, std::size_t, void* data) {
    int& index = *static_cast<int*>(data);
    const bool executable = index++ == 0;
    const bool cpp = std::strstr(info->dlpi_name, "libstdc++") != nullptr;
    if (!executable && !cpp) {
        return 0;
    }
    AddressRange& range = executable ? program : cppLibrary;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        range.start = range.start == 0 ? start : std::min(range.start, start);
        range.end = std::max(range.end, start + segment.p_memsz);
    }
    return 0;
}

bool inRange(const AddressRange& range, std::uintptr_t address) {
    return address >= range.start && address < range.end;
}

void countAllocation(const void* caller) {
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    if (counting.load(std::memory_order_relaxed) &&
        (inRange(program, address) || inRange(cppLibrary, address)) &&
        pthread_equal(pthread_self(), displayThread)) {
        ++allocations;
    }
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int environmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : fallback;
}

// Writes the text to a new file and renames it over path, so that a reader sees all or nothing.
void publish(const char* path, const std::string& text) {
    if (path == nullptr) {
        return;
    }
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

int uploads = 0;
bool thumbnailsReported = false;

void (*display)() = nullptr;
// The measured frames' times and allocations, a ring of CAMVIEW_FRAME_CLOCK_FRAMES once full.
std::vector<double> frameTimes;
std::vector<double> frameAllocations;
std::vector<double> sorted;  // the scratch of the medians, so that a report allocates nothing
int framesDrawn = 0;

double medianOf(const std::vector<double>& values) {
    sorted.assign(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

// Keeps the figures of the measured frame `index` (0 for the first measured): appended until the
// ring is full, then in place of the oldest.
void record(double milliseconds, double count, std::size_t index, std::size_t measured) {
    if (frameTimes.size() < measured) {
        frameTimes.push_back(milliseconds);
        frameAllocations.push_back(count);
        return;
    }
    const std::size_t slot = index % measured;
    frameTimes[slot] = milliseconds;
    frameAllocations[slot] = count;
}

void timedDisplay() {
    static const int skip = environmentNumber("CAMVIEW_FRAME_CLOCK_SKIP", 3);
    static const int measured = std::max(1, environmentNumber("CAMVIEW_FRAME_CLOCK_FRAMES", 20));
    static const bool rolling = environmentNumber("CAMVIEW_FRAME_CLOCK_ROLLING", 0) != 0;
    static const bool prepared = [] {
        int index = 0;
        dl_iterate_phdr(findObjects, &index);
        frameTimes.reserve(static_cast<std::size_t>(measured));
        frameAllocations.reserve(static_cast<std::size_t>(measured));
        sorted.reserve(static_cast<std::size_t>(measured));
        return true;
    }();
    (void)prepared;
    displayThread = pthread_self();
    allocations = 0;
    counting.store(true);
    const double start = monotonicSeconds();
    display();
    glFinish();
    const double took = monotonicSeconds() - start;
    counting.store(false);
    static const bool waitsForThumbnails = environmentNumber("CAMVIEW_THUMBNAILS_EXPECTED", 0) > 0;
    if (waitsForThumbnails && !thumbnailsReported) {
        return;
    }
    ++framesDrawn;
    const bool pastLast = framesDrawn > skip + measured;
    if (framesDrawn <= skip || (pastLast && !rolling)) {
        return;
    }
    record(took * 1000, static_cast<double>(allocations),
           static_cast<std::size_t>(framesDrawn - skip - 1), static_cast<std::size_t>(measured));
    if (framesDrawn >= skip + measured) {
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %.0f %d\n", medianOf(frameTimes),
                      medianOf(frameAllocations), framesDrawn);
        publish(std::getenv("CAMVIEW_FRAME_CLOCK_REPORT"), text);
    }
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    countAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void* calloc(std::size_t count, std::size_t size) {
    countAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void* realloc(void* pointer, std::size_t size) {
    countAllocation(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

// The program's C++ allocations reach malloc from the C++ library: they are counted where the
// program calls operator new.
void* operator new(std::size_t size) {
    countAllocation(__builtin_return_address(0));
    void* memory = __libc_malloc(size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* operator new[](std::size_t size) {
    countAllocation(__builtin_return_address(0));
    void* memory = __libc_malloc(size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

extern "C" void glutDisplayFunc(void (*callback)()) {
    using DisplayFunc = void (*)(void (*)());
    static const auto real = reinterpret_cast<DisplayFunc>(dlsym(RTLD_NEXT, "glutDisplayFunc"));
    display = callback;
    real(timedDisplay);
}

extern "C" void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const void* pixels) {
    using TexSubImage =
        void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    static const auto real = reinterpret_cast<TexSubImage>(dlsym(RTLD_NEXT, "glTexSubImage2D"));
    ++uploads;
    real(target, level, x, y, width, height, format, type, pixels);
}

extern "C" void glutSwapBuffers() {
    using SwapBuffers = void (*)();
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    static const int expected = environmentNumber("CAMVIEW_THUMBNAILS_EXPECTED", 0);
    real();
    if (expected > 0 && !thumbnailsReported && uploads >= expected) {
        thumbnailsReported = true;
        glFinish();
        char text[64];
        std::snprintf(text, sizeof text, "%.6f\n", monotonicSeconds());
        publish(std::getenv("CAMVIEW_THUMBNAIL_REPORT"), text);
    }
}
