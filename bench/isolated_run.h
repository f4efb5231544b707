// Runs one benchmark case in a process of its own, so that each case's peak memory is its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a case reports from its process.
struct CaseResult {
    double seconds = 0;  // the measured step alone
    long long triangles = 0;
    long long vertices = 0;
    long long edges = 0;
    long long hardEdges = 0;
    // A digest of what the step produced (the model's arrays, or the files written), so that two
    // implementations of one step can be compared on the full-size input.
    uint64_t digest = 0;
    bool ok = false;
};

struct IsolatedRun {
    CaseResult result;
    double peakMegabytes = 0;  // the case process's peak resident set size
    bool ok = false;           // the process ran to its end and reported a result
};

// The cores a case may run on; empty for every core of the machine. One core gives what
// `taskset -c N` gives a single-threaded case.
using CoreSet = std::vector<int>;

// Forks, pins the child to `cores`, runs `work` there and returns its result with the child's
// peak resident set.
IsolatedRun runIsolated(const std::function<CaseResult()>& work, const CoreSet& cores = {});

// One line a program printed, with the time since its start at which the line arrived.
struct OutputLine {
    std::string text;
    double seconds = 0;
};

struct ProgramRun {
    std::vector<OutputLine> lines;  // standard output, line by line
    double peakMegabytes = 0;
    int exitStatus = -1;  // -1 when the program did not exit normally
};

// In a forked child: restricts it to `cores` (every core when empty), as taskset does, moves it
// into `folder` and executes `arguments` (the program first); exits with 127 when that fails.
[[noreturn]] void execPinned(const std::vector<std::string>& arguments, const std::string& folder,
                             const CoreSet& cores);

// Runs `arguments` (the program first) in `folder` with DISPLAY removed from the environment and
// standard error discarded, pinned to `cores`, and timestamps each line of its output.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const CoreSet& cores = {});
