// camview_bench: reads generated grids with ObjModel::read and with tinyobjloader, runs the edge
// analysis on them, and prints a table of times, peak memory and ratios.
//
//   camview_bench [--data DIR] [--runs N] [--sides 1000,1415]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/edge_analysis.h"
#include "camview/model/obj_model.h"
#include "grid_obj.h"
#include "isolated_run.h"
#include "tiny_obj_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

CaseResult readWithObjModel(const std::string& path) {
    CaseResult result;
    ObjModel model;
    const Clock::time_point start = Clock::now();
    result.ok = model.read(path.c_str());
    result.seconds = secondsSince(start);
    result.triangles = model.getTriangleCount();
    return result;
}

CaseResult readWithTinyObjLoader(const std::string& path) {
    CaseResult result;
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::string error;
    const Clock::time_point start = Clock::now();
    result.ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, path.c_str());
    result.seconds = secondsSince(start);
    for (const tinyobj::shape_t& shape : shapes) {
        result.triangles += static_cast<long long>(shape.mesh.num_face_vertices.size());
    }
    return result;
}

// The start-up analysis on a model already read: the edges and the hard edges at 70 degrees.
CaseResult analyseEdges(const std::string& path) {
    CaseResult result;
    ObjModel model;
    if (!model.read(path.c_str())) {
        return result;
    }
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
    std::ostringstream counts;
    const Clock::time_point start = Clock::now();
    buildEdges(model, edgeList, counts);
    selectHardEdges(edgeList, 70, hardList, counts);
    result.seconds = secondsSince(start);
    result.triangles = model.getTriangleCount();
    result.edges = static_cast<long long>(edgeList.size());
    result.hardEdges = static_cast<long long>(hardList.size());
    result.ok = true;
    return result;
}

struct Summary {
    double seconds = 0;        // median over the runs
    double peakMegabytes = 0;  // largest over the runs
    CaseResult last;
};

// Runs a case `runs` times, each in its own process; stops the program if a run fails.
Summary measure(const char* name, int runs, const std::function<CaseResult()>& work) {
    std::vector<double> times;
    Summary summary;
    for (int run = 0; run < runs; ++run) {
        const IsolatedRun isolated = runIsolated(work);
        if (!isolated.ok) {
            std::fprintf(stderr, "camview_bench: the case %s failed\n", name);
            std::exit(1);
        }
        times.push_back(isolated.result.seconds);
        summary.peakMegabytes = std::max(summary.peakMegabytes, isolated.peakMegabytes);
        summary.last = isolated.result;
    }
    std::sort(times.begin(), times.end());
    summary.seconds = times[times.size() / 2];
    return summary;
}

double fileMegabytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / 1e6 : 0;
}

struct Options {
    std::string dataDirectory = "bench-data";
    int runs = 3;
    std::vector<int> sides = {1000, 1415};
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--data") {
            options.dataDirectory = argv[i + 1];
        } else if (option == "--runs") {
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--sides") {
            options.sides.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string side; std::getline(list, side, ',');) {
                options.sides.push_back(std::max(2, std::atoi(side.c_str())));
            }
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.sides.empty();
}

// The grid file of a side, generated when it is not there yet.
std::string gridFile(const Options& options, int side) {
    const std::string path = options.dataDirectory + "/grid_" + std::to_string(side) + ".obj";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return path;
    }
    std::printf("generating %s\n", path.c_str());
    mkdir(options.dataDirectory.c_str(), 0755);
    if (!writeGridObj(path + ".part", side) ||
        std::rename((path + ".part").c_str(), path.c_str())) {
        std::fprintf(stderr, "camview_bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

void printRow(const char* name, double seconds, double peak, const char* note) {
    std::printf("  %-34s %9.3f s %9.1f MB%s%s\n", name, seconds, peak, *note ? "  " : "", note);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: camview_bench [--data DIR] [--runs N] [--sides 1000,1415]\n");
        return 2;
    }
    const IsolatedRun idle = runIsolated([] { return CaseResult{0, 0, 0, 0, true}; });
    std::printf(
        "camview_bench: median time of %d runs, peak resident memory of each case's own "
        "process (an idle one: %.1f MB)\n",
        options.runs, idle.peakMegabytes);

    std::vector<Summary> analyses;
    std::vector<int> sides;
    bool allAgree = true;
    for (int side : options.sides) {
        const std::string path = gridFile(options, side);
        const Summary ours =
            measure("ObjModel::read", options.runs, [&] { return readWithObjModel(path); });
        const Summary peer =
            measure("tinyobj::LoadObj", options.runs, [&] { return readWithTinyObjLoader(path); });
        const Summary edges =
            measure("edge analysis", options.runs, [&] { return analyseEdges(path); });
        const bool sameTriangles = ours.last.triangles == peer.last.triangles;
        const bool expectedEdges = edges.last.edges == gridEdgeCount(side) &&
                                   edges.last.hardEdges == gridHardEdgeCount(side);
        allAgree = allAgree && sameTriangles && expectedEdges;

        std::printf("\n%s: %d x %d vertices, %.0f MB, %lld triangles (%s)\n", path.c_str(), side,
                    side, fileMegabytes(path), ours.last.triangles,
                    sameTriangles ? "both readers agree" : "THE READERS DISAGREE");
        printRow("ObjModel::read", ours.seconds, ours.peakMegabytes, "");
        char note[128];
        std::snprintf(note, sizeof note, "%lld triangles", peer.last.triangles);
        printRow("tinyobj::LoadObj", peer.seconds, peer.peakMegabytes, note);
        std::printf("  %-34s %9.2f   %9.2f     (target: at most 1.00 each)\n", "ratio ours / peer",
                    ours.seconds / peer.seconds, ours.peakMegabytes / peer.peakMegabytes);
        std::snprintf(note, sizeof note, "%lld edges, %lld hard%s", edges.last.edges,
                      edges.last.hardEdges, expectedEdges ? "" : " (NOT THE GRID'S COUNTS)");
        printRow("edge analysis (after read)", edges.seconds, edges.peakMegabytes, note);
        std::printf("  %-34s %9.2f               (target: at most 1.00)\n",
                    "ratio edge analysis / read", edges.seconds / ours.seconds);
        analyses.push_back(edges);
        sides.push_back(side);
    }
    for (size_t i = 1; i < analyses.size(); ++i) {
        std::printf(
            "\nedge analysis, %d x %d against %d x %d: %.2fx the time for %.2fx the "
            "triangles (target: at most 2.30x for 2x)\n",
            sides[i], sides[i], sides[0], sides[0], analyses[i].seconds / analyses[0].seconds,
            static_cast<double>(analyses[i].last.triangles) /
                static_cast<double>(analyses[0].last.triangles));
    }
    return allAgree ? 0 : 1;
}
