// Helpers of the writer tests: whole files as text, a folder's listing, and checks run in a
// child process, optionally without root's privileges.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The user and group that a test running as root becomes to check what others may do.
constexpr uid_t UNPRIVILEGED_USER = 65534;
constexpr gid_t UNPRIVILEGED_GROUP = 65534;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of the files in a folder, sorted: shows that no temporary file was left behind.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs check in a child process and expects it to exit with status 0; check reports its own
// failures on standard error. With unprivileged set the child first drops root privileges
// when the tests run as root, since root may write any file.
inline void expectInChild(const std::function<int()>& check, bool unprivileged) {
    EXPECT_EXIT(
        {
            if (unprivileged && geteuid() == 0 &&
                (setgid(UNPRIVILEGED_GROUP) != 0 || setuid(UNPRIVILEGED_USER) != 0)) {
                std::fprintf(stderr, "cannot drop root privileges\n");
                std::_Exit(2);
            }
            std::_Exit(check());
        },
        ::testing::ExitedWithCode(0), "");
}

// Exits the child with a message unless the condition holds.
inline int require(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what.c_str());
    }
    return condition ? 0 : 1;
}
