// Forked benchmark cases: the child sends its result through a pipe and the parent reads the
// child's peak resident set from wait4, which counts that process alone.
#include "isolated_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Restricts the calling process to the cores, as taskset does; every core when empty.
void pinTo(const CoreSet& cores) {
    if (cores.empty()) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) {
        CPU_SET(core, &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::perror("camview_bench: sched_setaffinity");
        _exit(1);
    }
}

// Waits for the child; its peak resident set in megabytes, or a negative value on failure.
double waitForPeak(pid_t child, int& status) {
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Forks a child that writes to the parent through a pipe, with standard output flushed first so
// that the child does not print the parent's buffered text again. The child keeps the pipe's
// writing end, channel[1], the parent its reading end, channel[0]. The child's pid, 0 in the
// child, or a negative value when the pipe or the fork fails; nothing stays open then.
pid_t forkWithChannel(int channel[2]) {
    if (pipe(channel) != 0) {
        return -1;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
    } else {
        close(channel[child == 0 ? 0 : 1]);
    }
    return child;
}

}  // namespace

IsolatedRun runIsolated(const std::function<CaseResult()>& work, const CoreSet& cores) {
    IsolatedRun run;
    int channel[2];
    const pid_t child = forkWithChannel(channel);
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        pinTo(cores);
        const CaseResult result = work();
        const bool sent = write(channel[1], &result, sizeof result) == sizeof result;
        _exit(sent ? 0 : 1);
    }
    const bool received = read(channel[0], &run.result, sizeof run.result) == sizeof run.result;
    close(channel[0]);
    int status = 0;
    run.peakMegabytes = waitForPeak(child, status);
    run.ok = run.peakMegabytes >= 0 && received && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             run.result.ok;
    return run;
}

void execPinned(const std::vector<std::string>& arguments, const std::string& folder,
                const CoreSet& cores) {
    pinTo(cores);
    if (chdir(folder.c_str()) != 0) {
        _exit(127);
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const CoreSet& cores) {
    using Clock = std::chrono::steady_clock;
    ProgramRun run;
    if (arguments.empty()) {
        return run;
    }
    const Clock::time_point start = Clock::now();
    int channel[2];
    const pid_t child = forkWithChannel(channel);
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        unsetenv("DISPLAY");
        execPinned(arguments, folder, cores);
    }
    // The time of a line is the time its last byte was read: the program flushes each count
    // line as it prints it.
    std::string line;
    char buffer[4096];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] != '\n') {
                line.push_back(buffer[i]);
                continue;
            }
            run.lines.push_back({line, seconds});
            line.clear();
        }
    }
    close(channel[0]);
    int status = 0;
    run.peakMegabytes = waitForPeak(child, status);
    run.exitStatus = run.peakMegabytes >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
