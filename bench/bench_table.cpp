// The benchmark programs' shared options, medians and table of targets.
#include "bench_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Target {
    std::string name;
    double value;
    double limit;
    bool atMost;
};
std::vector<Target> targets;

}  // namespace

bool parseOptions(int argc, char** argv, CommonOptions& options,
                  const std::function<bool(const std::string&, const char*)>& takeOwn) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--data") {
            options.dataDirectory = value;
        } else if (option == "--runs") {
            options.runs = std::max(1, std::atoi(value));
        } else if (option == "--core") {
            options.core = std::atoi(value);
        } else if (!takeOwn(option, value)) {
            return false;
        }
    }
    return argc % 2 == 1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

void addTarget(const std::string& name, double value, double limit, bool atMost) {
    targets.push_back({name, value, limit, atMost});
}

void printTargets() {
    std::size_t width = 0;
    for (const Target& target : targets) {
        width = std::max(width, target.name.size());
    }
    std::printf("\ntargets (ratios of the medians above)\n");
    for (const Target& target : targets) {
        const bool met =
            target.atMost ? target.value <= target.limit : target.value >= target.limit;
        std::printf("  %-*s %7.2f   %s %6.2f   %s\n", static_cast<int>(width), target.name.c_str(),
                    target.value, target.atMost ? "at most " : "at least", target.limit,
                    met ? "met" : "MISSED");
    }
}
