// Threads for the model library's parallel steps.
#include "camview/model/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

unsigned availableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
    std::vector<std::thread> started;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            started.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t);
        }
    }
    work(0);
    for (std::thread& thread : started) {
        thread.join();
    }
}

void runParts(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work) {
    std::atomic<unsigned> nextPart{0};
    runOnThreads(threads, [&](unsigned) {
        for (unsigned part = nextPart++; part < parts; part = nextPart++) {
            work(part);
        }
    });
}
