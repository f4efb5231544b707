// What both benchmark programs, camview_bench and camview_data_bench, share: the options each of
// them takes, the median of the runs, the check for generated data and the table of targets.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CommonOptions {
    std::string dataDirectory = "bench-data";
    int runs = 3;
    int core = -1;  // the core of the single-threaded cases; -1 for the machine's last
};

// Reads the arguments after the program's name as pairs of an option and its value: --data,
// --runs and --core into options, any other through takeOwn(option, value). False when takeOwn
// refuses an option or the last one has no value.
bool parseOptions(int argc, char** argv, CommonOptions& options,
                  const std::function<bool(const std::string&, const char*)>& takeOwn);

// The middle value once sorted (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

bool fileExists(const std::string& path);

// A ratio of the medians and its limit, at most (or at least) which it is met.
void addTarget(const std::string& name, double value, double limit, bool atMost = true);

// Prints every target added, in the order added, each with "met" or "MISSED".
void printTargets();
