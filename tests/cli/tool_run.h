// Runs camview-obj (or the program TOOL_PROGRAM names) as a user does, with its standard output
// and standard error going to files (so neither is a terminal), and gives back both texts and
// the exit status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// The program the tests run: camview-obj unless the test target names another.
#ifndef TOOL_PROGRAM
#define TOOL_PROGRAM CAMVIEW_OBJ_PROGRAM
#endif

struct ToolRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A run of the program under way: its process and the files that take its output.
struct ToolProcess {
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

// Starts the program with the arguments, its standard output and standard error going to files
// in streams and its standard input from /dev/null; the child runs prepare (if any) just before
// it becomes the program. With a wrapper (such as strace and its options) the program runs
// under it.
inline ToolProcess startTool(const std::vector<std::string>& arguments, const TempFolder& streams,
                             const std::function<void()>& prepare = {},
                             const std::vector<std::string>& wrapper = {}) {
    ToolProcess process;
    process.outPath = streams.path("stdout");
    process.errPath = streams.path("stderr");
    std::vector<std::string> words = wrapper;
    words.push_back(TOOL_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    process.pid = fork();
    if (process.pid == 0) {
        const int out = open(process.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(process.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            dup2(in, 0) < 0) {
            _exit(127);
        }
        if (prepare) {
            prepare();
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return process;
}

// Waits for the program to end and gives back what it wrote, its status or its signal.
inline ToolRun finishTool(const ToolProcess& process) {
    ToolRun run;
    int waitStatus = 0;
    if (process.pid > 0 && waitpid(process.pid, &waitStatus, 0) == process.pid) {
        if (WIFEXITED(waitStatus)) {
            run.status = WEXITSTATUS(waitStatus);
        } else if (WIFSIGNALED(waitStatus)) {
            run.signal = WTERMSIG(waitStatus);
        }
    }
    run.out = readWholeFile(process.outPath);
    run.err = readWholeFile(process.errPath);
    return run;
}

// fileSizeLimit, when not 0, caps the size of every file the program writes (RLIMIT_FSIZE): a
// write beyond it fails as on a full disk.
inline ToolRun runTool(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = 0) {
    TempFolder streams;
    return finishTool(startTool(arguments, streams, [fileSizeLimit] {
        if (fileSizeLimit != 0) {
            // Ignored, SIGXFSZ turns a write past the limit into an error the program sees.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    }));
}

// The program run with its standard input read from the file at inputPath.
inline ToolRun runWithInput(const std::vector<std::string>& arguments,
                            const std::string& inputPath) {
    TempFolder streams;
    return finishTool(startTool(arguments, streams, [&inputPath] {
        const int file = open(inputPath.c_str(), O_RDONLY);
        if (file < 0 || dup2(file, 0) < 0) {
            _exit(126);
        }
    }));
}
