// The README's shell sessions run as written: the "$ " lines of each code block run in one shell,
// in a folder with the camera model and the example data, with this build's programs first on the
// PATH; each prints the lines the README shows under it and ends with status 0, or with the
// status that an "echo $?" after it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Command {
    int line;  // in the README
    std::string text;
    std::vector<std::string> output;  // as the README shows it
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The commands of each code block that has "$ " lines, with the lines under each.
std::vector<std::vector<Command>> sessionsOf(const std::vector<std::string>& readme) {
    std::vector<std::vector<Command>> sessions;
    bool inBlock = false;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const std::string& line = readme[i];
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            sessions.emplace_back();
            continue;
        }
        if (!inBlock) {
            continue;
        }
        if (line.rfind("$ ", 0) == 0) {
            sessions.back().push_back({static_cast<int>(i + 1), line.substr(2), {}});
        } else if (!sessions.back().empty()) {
            sessions.back().back().output.push_back(line);
        }
    }
    sessions.erase(
        std::remove_if(sessions.begin(), sessions.end(),
                       [](const std::vector<Command>& session) { return session.empty(); }),
        sessions.end());
    return sessions;
}

// Times differ from run to run.
std::string withoutTimes(const std::string& line) {
    static const std::regex times(R"((read time: |"readSeconds":)[0-9.e-]+)");
    return std::regex_replace(line, times, "$1TIME");
}

// A line of the README matches a printed one: "..." stands for any text within it.
bool lineMatches(const std::string& shown, const std::string& printed) {
    const std::string expected = withoutTimes(shown);
    const std::string actual = withoutTimes(printed);
    std::size_t at = 0;
    std::size_t start = 0;
    for (std::size_t gap = expected.find("..."); gap != std::string::npos;
         gap = expected.find("...", start)) {
        const std::string part = expected.substr(start, gap - start);
        const std::size_t found = start == 0 ? (actual.rfind(part, 0) == 0 ? 0 : std::string::npos)
                                             : actual.find(part, at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + part.size();
        start = gap + 3;
    }
    const std::string last = expected.substr(start);
    if (start == 0) {
        return actual == expected;
    }
    return actual.size() >= at + last.size() &&
           actual.compare(actual.size() - last.size(), last.size(), last) == 0;
}

// The printed lines match the README's, where a line of "..." alone stands for any lines.
bool outputMatches(const std::vector<std::string>& shown, std::size_t s,
                   const std::vector<std::string>& printed, std::size_t p) {
    if (s == shown.size()) {
        return p == printed.size();
    }
    if (shown[s] == "...") {
        for (std::size_t skip = p; skip <= printed.size(); ++skip) {
            if (outputMatches(shown, s + 1, printed, skip)) {
                return true;
            }
        }
        return false;
    }
    return p < printed.size() && lineMatches(shown[s], printed[p]) &&
           outputMatches(shown, s + 1, printed, p + 1);
}

// Runs the session's commands in one shell in the folder and gives each one's output and status.
struct Result {
    std::vector<std::string> output;
    int status = -1;
};

std::vector<Result> runSession(const std::vector<Command>& session, const std::string& folder) {
    // Each command sees the status of the one before it in $?, as at a prompt.
    std::string script = "cd '" + folder +
                         "' || exit 99\nexport PATH='" CAMVIEW_PROGRAMS_DIR
                         "':\"$PATH\"\nstatus=0\n";
    for (const Command& command : session) {
        script += "echo '@@start'\n(exit $status)\n" + command.text +
                  "\nstatus=$?\necho \"@@status $status\"\n";
    }
    const std::string scriptPath = folder + "/session.sh";
    std::ofstream(scriptPath) << script;
    std::vector<Result> results;
    FILE* pipe = popen(("sh '" + scriptPath + "' 2>&1").c_str(), "r");
    std::string printed;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        printed.append(chunk, got);
    }
    pclose(pipe);
    for (const std::string& line : linesOf(printed)) {
        if (line == "@@start") {
            results.emplace_back();
        } else if (line.rfind("@@status ", 0) == 0 && !results.empty()) {
            results.back().status = std::stoi(line.substr(9));
        } else if (!results.empty()) {
            results.back().output.push_back(line);
        }
    }
    return results;
}

TEST(ReadmeCommands, EachSessionRunsAsWritten) {
    std::ifstream file(CAMVIEW_README);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<std::vector<Command>> sessions = sessionsOf(linesOf(text.str()));
    ASSERT_FALSE(sessions.empty());
    for (const std::vector<Command>& session : sessions) {
        TempFolder folder;
        for (const char* name : {"camera.obj", "camera.mtl"}) {
            std::filesystem::copy_file(std::string(CAMVIEW_ASSETS) + "/" + name, folder.path(name));
        }
        std::filesystem::create_symlink(CAMVIEW_EXAMPLES, folder.path("examples"));
        const std::vector<Result> results = runSession(session, folder.path(""));
        ASSERT_EQ(results.size(), session.size()) << "README line " << session[0].line;
        for (std::size_t c = 0; c < session.size(); ++c) {
            const Command& command = session[c];
            SCOPED_TRACE("README line " + std::to_string(command.line) + ": " + command.text);
            std::string printed;
            for (const std::string& line : results[c].output) {
                printed += line + "\n";
            }
            EXPECT_TRUE(outputMatches(command.output, 0, results[c].output, 0)) << printed;
            const bool statusShown = c + 1 < session.size() && session[c + 1].text == "echo $?";
            if (!statusShown) {
                EXPECT_EQ(results[c].status, 0) << printed;
            }
        }
    }
}

}  // namespace
