// Tests of the model library's threads: every part runs once, and the core count follows the
// process's CPU affinity.
#include "camview/model/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

// Counts calls per index in vectors of atomics, since several threads may increment at once, and
// compares the counts with 1 after the call. This relies on runParts and runOnThreads returning
// only once their work is done.
TEST(ParallelTest, EveryPartRunsExactlyOnce) {
    struct Case {
        unsigned parts;
        unsigned threads;
    };
    // The rows cover more parts than threads, fewer (3 on 8) and none; with 0 parts the inner loop
    // checks nothing.
    for (const Case row : {Case{1, 1}, Case{37, 5}, Case{3, 8}, Case{64, 16}, Case{0, 4}}) {
        std::vector<std::atomic<int>> runs(row.parts);
        runParts(row.parts, row.threads, [&](unsigned part) { ++runs[part]; });
        for (unsigned part = 0; part < row.parts; ++part) {
            EXPECT_EQ(runs[part].load(), 1)
                << row.parts << " parts on " << row.threads << " threads, part " << part;
        }
    }
}

TEST(ParallelTest, EveryThreadIndexRunsExactlyOnce) {
    std::vector<std::atomic<int>> runs(6);
    runOnThreads(6, [&](unsigned thread) { ++runs[thread]; });
    for (unsigned thread = 0; thread < runs.size(); ++thread) {
        EXPECT_EQ(runs[thread].load(), 1) << "thread " << thread;
    }
}

// Out of memory on any thread reaches the caller, after the other parts under way have ended,
// and the pool serves the next step as before.
TEST(ParallelTest, APartsExceptionReachesTheCallerOnce) {
    for (const unsigned failing : {0u, 5u, 39u}) {
        std::atomic<int> running{0};
        std::atomic<int> ended{0};
        bool thrown = false;
        try {
            runParts(40, 8, [&](unsigned part) {
                ++running;
                if (part == failing) {
                    throw std::bad_alloc();
                }
                ++ended;
            });
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << "part " << failing;
        EXPECT_EQ(ended.load() + 1, running.load())
            << "part " << failing << ": a part outlived the step";
        std::atomic<int> next{0};
        runParts(40, 8, [&](unsigned) { ++next; });
        EXPECT_EQ(next.load(), 40) << "part " << failing;
    }
}

// The ranges of a loop cover every item once, in order, each as large as the others or one larger.
TEST(ParallelTest, ParallelForCutsTheItemsIntoRangesInOrder) {
    struct Case {
        size_t count;
        unsigned parts;
        unsigned threads;
    };
    for (const Case row :
         {Case{10, 3, 3}, Case{2, 5, 4}, Case{0, 4, 2}, Case{1000, 16, 5}, Case{7, 1, 1}}) {
        std::vector<size_t> firsts(row.parts);
        std::vector<size_t> ends(row.parts);
        std::vector<std::atomic<int>> visits(row.count);
        parallelFor(row.count, row.parts, row.threads,
                    [&](unsigned part, size_t first, size_t end) {
                        firsts[part] = first;
                        ends[part] = end;
                        for (size_t i = first; i < end; ++i) {
                            ++visits[i];
                        }
                    });
        const std::string name =
            std::to_string(row.count) + " items in " + std::to_string(row.parts) + " parts";
        EXPECT_EQ(firsts.front(), 0u) << name;
        EXPECT_EQ(ends.back(), row.count) << name;
        for (unsigned part = 0; part < row.parts; ++part) {
            if (part > 0) {
                EXPECT_EQ(firsts[part], ends[part - 1]) << name << ", part " << part;
            }
            EXPECT_LE(ends[part] - firsts[part], row.count / row.parts + 1) << name;
            EXPECT_GE(ends[part] - firsts[part], row.count / row.parts) << name;
        }
        for (size_t i = 0; i < row.count; ++i) {
            EXPECT_EQ(visits[i].load(), 1) << name << ", item " << i;
        }
    }
}

// A thread setting is taken as it is; without one the work decides, within the cores.
TEST(ParallelTest, ThreadsForTakesTheSettingOrTheWork) {
    const unsigned cores = availableCores();
    EXPECT_EQ(threadsFor(7, 10, 100), 7u);
    EXPECT_EQ(threadsFor(1, 1000000, 100), 1u);
    EXPECT_EQ(threadsFor(0, 10, 100), 1u);
    EXPECT_EQ(threadsFor(0, 0, 100), 1u);
    EXPECT_EQ(threadsFor(0, 250, 100), std::min(cores, 2u));
    EXPECT_EQ(threadsFor(0, 100000000, 100), cores);
}

TEST(ParallelTest, AvailableCoresFollowTheAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(availableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first CPU already allowed, as CPU 0 may be outside the mask.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Does not end the test on failure, so the full mask is still restored below.
    EXPECT_EQ(availableCores(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
