// Runs the camview-obj program as a user does, with its standard output and standard error
// going to files (so neither is a terminal), and gives back both texts and the exit status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

struct ToolRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// fileSizeLimit, when not 0, caps the size of every file the program writes (RLIMIT_FSIZE): a
// write beyond it fails as on a full disk.
inline ToolRun runTool(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = 0) {
    TempFolder streams;
    const std::string outPath = streams.path("stdout");
    const std::string errPath = streams.path("stderr");
    std::vector<char*> argv;
    std::string program = CAMVIEW_OBJ_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            dup2(in, 0) < 0) {
            _exit(127);
        }
        if (fileSizeLimit != 0) {
            // Ignored, SIGXFSZ turns a write past the limit into an error the program sees.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ToolRun run;
    int waitStatus = 0;
    if (child > 0 && waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus)) {
        run.status = WEXITSTATUS(waitStatus);
    }
    run.out = readWholeFile(outPath);
    run.err = readWholeFile(errPath);
    return run;
}
