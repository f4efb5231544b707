// Forked benchmark cases: the child sends its result through a pipe and the parent reads the
// child's peak resident set from wait4, which counts that process alone.
#include "isolated_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

IsolatedRun runIsolated(const std::function<CaseResult()>& work) {
    IsolatedRun run;
    int channel[2];
    if (pipe(channel) != 0) {
        return run;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return run;
    }
    if (child == 0) {
        close(channel[0]);
        const CaseResult result = work();
        const bool sent = write(channel[1], &result, sizeof result) == sizeof result;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    const bool received = read(channel[0], &run.result, sizeof run.result) == sizeof run.result;
    close(channel[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = received && WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.result.ok;
    return run;
}
