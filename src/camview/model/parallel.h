// Running a job's parts on several threads: the model library's one way to split work over cores.
#pragma once

#include <functional>

namespace camview::detail {

// The cores this process may run on (its CPU affinity, so that taskset -c N gives 1), at least 1.
unsigned availableCores();

// Runs work(0) .. work(threads - 1) on up to `threads` threads, the caller's among them, and
// returns when all have ended. The parts may run at once or one after another: none may wait for
// another.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work);

// Runs work(part) for every part from 0 to parts - 1 on up to `threads` threads, the caller's
// among them, which take the parts in turn as they come free: on a busy machine a thread that
// the system holds back delays only the part it has taken. When a part throws (out of memory),
// the parts not yet started are skipped and runParts throws the exception once every part under
// way has ended.
void runParts(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work);

}  // namespace camview::detail
