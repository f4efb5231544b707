// Runs one benchmark case in a process of its own, so that each case's peak memory is its own.
#pragma once

#include <functional>

// What a case reports from its process.
struct CaseResult {
    double seconds = 0;
    long long triangles = 0;
    long long edges = 0;
    long long hardEdges = 0;
    bool ok = false;
};

struct IsolatedRun {
    CaseResult result;
    double peakMegabytes = 0;  // the case process's peak resident set size
    bool ok = false;           // the process ran to its end and reported a result
};

// Forks, runs `work` in the child and returns its result with the child's peak resident set.
IsolatedRun runIsolated(const std::function<CaseResult()>& work);
