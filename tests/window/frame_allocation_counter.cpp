// Loaded into the viewer with LD_PRELOAD by the window tests: counts every allocation made through
// operator new and every finished frame (glutSwapBuffers), and after each frame writes both counts
// to the file that CAMVIEW_ALLOCATION_REPORT names, so that a test can see whether frames allocate.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<unsigned long long> allocations{0};
unsigned long long frames = 0;
int reportFile = -1;

void* allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// One fixed-width record at the file's start, rewritten after every frame.
void report() {
    if (reportFile < 0) {
        const char* path = std::getenv("CAMVIEW_ALLOCATION_REPORT");
        if (path == nullptr) {
            return;
        }
        reportFile = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    char record[64];
    const int length =
        std::snprintf(record, sizeof record, "%20llu %20llu\n", frames, allocations.load());
    if (reportFile >= 0 && length > 0) {
        pwrite(reportFile, record, static_cast<std::size_t>(length), 0);
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" void glutSwapBuffers() {
    using SwapBuffers = void (*)();
    static const auto realSwapBuffers =
        reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    realSwapBuffers();
    ++frames;
    report();
}
