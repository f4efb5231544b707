// Running a job's parts on several threads: the model library's one way to split work over cores.
#pragma once

#include <functional>

// The cores this process may run on (its CPU affinity, so that taskset -c N gives 1), at least 1.
unsigned availableCores();

// Runs work(0) .. work(threads - 1), each on its own thread, work(0) on the caller's, and returns
// when all have ended. A part for which the system has no thread to give runs on the caller's
// thread too.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work);

// Runs work(part) for every part from 0 to parts - 1 on `threads` threads, which take the parts
// in turn as they come free: on a busy machine a thread that the system holds back then delays
// only its last part.
void runParts(unsigned parts, unsigned threads, const std::function<void(unsigned)>& work);
