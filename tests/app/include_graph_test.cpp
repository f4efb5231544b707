// The viewer's files include one another without a circle: reading src/app, each header with the
// sources that implement it is one module, and no module reaches itself through the includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using IncludeGraph = std::map<std::string, std::set<std::string>>;

// A header's module is its name; a source's is the header of its own name, or else the longest
// header name it starts with (render_mode_gl.cpp implements render_mode.h), or else its own name.
std::string moduleOf(const fs::path& file, const std::set<std::string>& headers) {
    const std::string stem = file.stem().string();
    std::string module = stem;
    if (file.extension() == ".cpp" && headers.count(stem) == 0) {
        std::size_t longest = 0;
        for (const std::string& header : headers) {
            if (stem.rfind(header + "_", 0) == 0 && header.size() > longest) {
                module = header;
                longest = header.size();
            }
        }
    }
    return module;
}

IncludeGraph readIncludeGraph(const fs::path& folder) {
    std::set<std::string> headers;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".h") {
            headers.insert(path.stem().string());
        }
        if (path.extension() == ".h" || path.extension() == ".cpp") {
            files.push_back(path);
        }
    }
    const std::regex include("^#include \"app/(\\w+)\\.h\"");
    IncludeGraph graph;
    for (const fs::path& file : files) {
        const std::string module = moduleOf(file, headers);
        std::set<std::string>& includes = graph[module];
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include) && match[1] != module) {
                includes.insert(match[1]);
            }
        }
    }
    return graph;
}

// Depth first; a module met again while it is still on the path closes a circle, returned as
// the modules along it.
bool findCircle(const IncludeGraph& graph, const std::string& module,
                std::map<std::string, int>& state, std::vector<std::string>& path) {
    enum { ON_PATH = 1, DONE = 2 };
    state[module] = ON_PATH;
    path.push_back(module);
    const auto found = graph.find(module);
    if (found != graph.end()) {
        for (const std::string& next : found->second) {
            if (state[next] == ON_PATH) {
                path.push_back(next);
                return true;
            }
            if (state[next] == 0 && findCircle(graph, next, state, path)) {
                return true;
            }
        }
    }
    state[module] = DONE;
    path.pop_back();
    return false;
}

// The first circle the includes of the folder's files close, as "a -> b -> a"; empty if none.
std::string firstCircle(const fs::path& folder) {
    const IncludeGraph graph = readIncludeGraph(folder);
    std::map<std::string, int> state;
    for (const auto& entry : graph) {
        std::vector<std::string> path;
        if (state[entry.first] == 0 && findCircle(graph, entry.first, state, path)) {
            std::string circle;
            for (const std::string& step : path) {
                circle += (circle.empty() ? "" : " -> ") + step;
            }
            return circle;
        }
    }
    return "";
}

TEST(IncludeGraphTest, TheViewerHasNoCircle) {
    ASSERT_TRUE(fs::exists(fs::path(CAMVIEW_APP_SOURCES) / "frame.cpp")) << CAMVIEW_APP_SOURCES;
    EXPECT_EQ(firstCircle(CAMVIEW_APP_SOURCES), "");
}

// The check itself: a source that includes the header of a module which includes its own
// header closes a circle, also through a source named after its header with a suffix.
TEST(IncludeGraphTest, FindsACircleThroughTheSources) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        const char* circle;
    };
    const Row rows[] = {
        {"none",
         {{"a.h", "#include \"app/b.h\"\n"}, {"b.h", ""}, {"b.cpp", "#include \"app/b.h\"\n"}},
         ""},
        {"through a source",
         {{"a.h", ""},
          {"a.cpp", "#include \"app/b.h\"\n"},
          {"b.h", ""},
          {"b.cpp", "#include \"app/a.h\"\n"}},
         "a -> b -> a"},
        {"through a suffixed source",
         {{"a.h", ""},
          {"a_gl.cpp", "#include <GL/gl.h>\n#include \"app/b.h\"\n"},
          {"b.h", ""},
          {"b.cpp", "#include \"app/a.h\"\n"}},
         "a -> b -> a"},
    };
    for (const Row& row : rows) {
        const TempFolder folder;
        for (const auto& [name, text] : row.files) {
            folder.write(name, text);
        }
        EXPECT_EQ(firstCircle(folder.path("")), row.circle) << row.name;
    }
}

}  // namespace
