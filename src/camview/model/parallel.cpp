// Threads for the model library's parallel steps.
#include "camview/model/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace camview::detail {

namespace {

// The library's worker threads, started as steps first need them and then kept. A step offers
// its parts to the workers that wait and takes parts itself on the caller's thread, so that it
// starts no thread once the workers exist, and waits only for parts under way, never for a
// worker that the system has not run yet: on a busy machine, or while another step runs beside
// it, the threads that do run take all the parts.
class WorkerPool {
  public:
    void run(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work);

  private:
    struct Step {
        const std::function<void(unsigned)>* work;
        unsigned parts;
        unsigned helpersWanted;  // workers that may take its parts besides the caller
        unsigned helpers = 0;    // workers that have taken it on and not yet left it
        unsigned partsDone = 0;
        std::atomic<unsigned> nextPart{0};
        // The first exception a part threw (out of memory, say), for the caller to throw again
        // once every thread has left the step.
        std::atomic<bool> failed{false};
        std::exception_ptr failure;
    };

    static unsigned takeParts(Step& step);
    void serve();
    Step* stepWanting();
    void withdraw(Step* step);

    std::mutex mutex;
    std::condition_variable stepOffered;
    std::condition_variable stepProgressed;
    std::vector<Step*> offered;  // steps that want more workers
    std::vector<std::thread> workers;
    unsigned idleWorkers = 0;  // workers waiting for a step, or started and about to
};

// Runs parts from the step until none is left; returns how many this thread ran or, after a
// part threw, took away from the others so that they stop.
unsigned WorkerPool::takeParts(Step& step) {
    unsigned done = 0;
    for (unsigned part = step.nextPart++; part < step.parts; part = step.nextPart++) {
        ++done;
        try {
            (*step.work)(part);
        } catch (...) {
            if (!step.failed.exchange(true)) {
                step.failure = std::current_exception();
            }
            const unsigned next = step.nextPart.exchange(step.parts);
            return done + (next < step.parts ? step.parts - next : 0);
        }
    }
    return done;
}

void WorkerPool::run(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work) {
    Step step;
    step.work = &work;
    step.parts = parts;
    step.helpersWanted = std::min(threads, parts) - 1;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        offered.push_back(&step);
        for (; idleWorkers < step.helpersWanted; ++idleWorkers) {
            try {
                workers.emplace_back([this] { serve(); });
            } catch (const std::exception&) {
                // No thread, or no memory for its entry: the threads there are take the parts.
                break;
            }
        }
    }
    // Only as many workers wake as the step may take.
    for (unsigned w = 0; w < step.helpersWanted; ++w) {
        stepOffered.notify_one();
    }
    const unsigned done = takeParts(step);
    std::unique_lock<std::mutex> lock(mutex);
    withdraw(&step);
    step.partsDone += done;
    stepProgressed.wait(lock, [&] { return step.partsDone == parts && step.helpers == 0; });
    if (step.failure) {
        std::rethrow_exception(step.failure);
    }
}

// A worker waits for a step that wants it, takes its parts, and waits again; it lives as long as
// the process.
void WorkerPool::serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        Step* step = nullptr;
        stepOffered.wait(lock, [&] { return (step = stepWanting()) != nullptr; });
        --idleWorkers;
        if (++step->helpers == step->helpersWanted) {
            withdraw(step);
        }
        lock.unlock();
        const unsigned done = takeParts(*step);
        lock.lock();
        step->partsDone += done;
        --step->helpers;
        ++idleWorkers;
        stepProgressed.notify_all();
    }
}

// The first offered step with parts left; steps without are withdrawn.
WorkerPool::Step* WorkerPool::stepWanting() {
    while (!offered.empty()) {
        Step* step = offered.front();
        if (step->nextPart.load() < step->parts) {
            return step;
        }
        withdraw(step);
    }
    return nullptr;
}

void WorkerPool::withdraw(Step* step) {
    const auto found = std::find(offered.begin(), offered.end(), step);
    if (found != offered.end()) {
        offered.erase(found);
    }
}

// The process's pool. It is never destroyed, so that no step can outlive it; its workers wait
// blocked when the process exits. A child made by fork has none of its parent's threads and
// starts a pool of its own, leaving the parent's, whose lock a worker may have held, untouched.
WorkerPool& workerPool() {
    static WorkerPool* pool = [] {
        pthread_atfork(nullptr, nullptr, [] { pool = new WorkerPool; });
        return new WorkerPool;
    }();
    return *pool;
}

}  // namespace

unsigned availableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned threadsFor(int setting, std::size_t items, std::size_t itemsPerThread) {
    if (setting > 0) {
        return static_cast<unsigned>(setting);
    }
    return static_cast<unsigned>(
        std::min<std::size_t>(availableCores(), std::max<std::size_t>(1, items / itemsPerThread)));
}

void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
    runParts(threads, threads, work);
}

void runParts(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work) {
    if (parts <= 1 || threads <= 1) {
        for (unsigned part = 0; part < parts; ++part) {
            work(part);
        }
        return;
    }
    workerPool().run(parts, threads, work);
}

void parallelFor(std::size_t count, unsigned parts, unsigned threads,
                 const std::function<void(unsigned, std::size_t, std::size_t)>& work) {
    runParts(parts, threads, [&](unsigned part) {
        work(part, partStart(count, parts, part), partStart(count, parts, part + 1));
    });
}

}  // namespace camview::detail
