// What both benchmark programs, camview_bench and camview_data_bench, share: the options each of
// them takes, the median of the runs, the check for generated data and the table of targets.
#pragma once

#include <string>
#include <vector>

struct CommonOptions {
    std::string dataDirectory = "bench-data";
    int runs = 3;
    int core = -1;  // the core of the single-threaded cases; -1 for the machine's last
};

// Takes --data, --runs or --core with its value into options; false for any other option.
bool takeCommonOption(const std::string& option, const char* value, CommonOptions& options);

// The middle value once sorted (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

bool fileExists(const std::string& path);

// A ratio of the medians and its limit, at most (or at least) which it is met.
void addTarget(const std::string& name, double value, double limit, bool atMost = true);

// Prints every target added, in the order added, each with "met" or "MISSED".
void printTargets();
