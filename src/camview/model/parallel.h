// Running a job's parts on several threads: the model library's one way to split work over cores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "camview/model/export.h"

namespace camview::detail {

// The cores this process may run on (its CPU affinity, so that taskset -c N gives 1), at least 1.
// Exported from a shared model library for camview-obj, which caps --threads to it.
CAMVIEW_MODEL_EXPORT unsigned availableCores();

// The threads for a step over `items` items: `setting` when it names a count (a model's thread
// setting), otherwise every core the process may run on, but no more than keep itemsPerThread
// items busy each, and at least one.
unsigned threadsFor(int setting, std::size_t items, std::size_t itemsPerThread);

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

// The first of `count` items that part `part` of `parts` takes when they are cut into ranges in
// order, each as large as the others or one larger; part `parts` gives count.
inline std::size_t partStart(std::size_t count, unsigned parts, unsigned part) {
    return count / parts * part + std::min<std::size_t>(count % parts, part);
}

// Cuts the items 0 .. count - 1 into `parts` ranges as partStart does and runs
// work(part, first, end) for each, as runParts runs its parts.
void parallelFor(std::size_t count, unsigned parts, unsigned threads,
                 const std::function<void(unsigned, std::size_t, std::size_t)>& work);

}  // namespace camview::detail
