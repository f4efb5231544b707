// camview_bench: the performance targets of the model component, each measured side by side with
// its peer (tinyobjloader, Assimp) or with the baseline build in one run, and printed as a table
// of times, peak memory and ratios against their limits.
//
//   camview_bench [--data DIR] [--runs N] [--sides 1000,1415] [--core N] [--baseline DIR]
//
// --baseline names a folder with the baseline commit's camview and camview_model_op (run.sh
// builds it); without one, the rows that compare with the baseline are left out.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_table.h"
#include "grid_obj.h"
#include "isolated_run.h"
#include "model_cases.h"
#include "peer_cases.h"

namespace {

// The crease angle of both smoothing steps.
constexpr float SMOOTHING_DEGREES = 30;

struct Options : CommonOptions {
    std::string baselineDirectory;
    // The defaults give 2 x 999² = 1,996,002 and 2 x 1414² = 3,998,792 triangles, a factor of
    // about two, which is what the growth limit of 2.2 in main is set against.
    std::vector<int> sides = {1000, 1415};
};

// The counts and the digest come from the last run alone, so the agreement checks compare one run
// of each side. A default-constructed Summary stands for a case that was left out.
struct Summary {
    double seconds = 0;        // median over the runs
    double peakMegabytes = 0;  // largest over the runs
    CaseResult last;
    bool measured = false;  // false when the case was left out
};

Summary summarise(const std::vector<double>& times, double peakMegabytes, const CaseResult& last) {
    Summary summary;
    summary.seconds = median(times);
    summary.peakMegabytes = peakMegabytes;
    summary.last = last;
    summary.measured = true;
    return summary;
}

// Ends the whole benchmark with status 1, so rows already printed stay but the table of targets is
// not reached.
[[noreturn]] void failCase(const std::string& name) {
    std::fprintf(stderr, "camview_bench: the case %s failed\n", name.c_str());
    std::exit(1);
}

// Runs a case `runs` times, each in its own process; stops the program if a run fails.
Summary measure(const std::string& name, int runs, const std::function<CaseResult()>& work,
                const CoreSet& cores) {
    std::vector<double> times;
    double peak = 0;
    CaseResult last;
    for (int run = 0; run < runs; ++run) {
        // The work runs in a forked copy of this process, so what it changes in memory is lost and
        // only the CaseResult comes back. Captures by reference still work, since the child has
        // its own copy of them.
        const IsolatedRun isolated = runIsolated(work, cores);
        // This also covers a case that ran to its end but left its result's own ok flag false.
        if (!isolated.ok) {
            failCase(name);
        }
        times.push_back(isolated.result.seconds);
        peak = std::max(peak, isolated.peakMegabytes);
        last = isolated.result;
    }
    return summarise(times, peak, last);
}

// The same for a step of camview_model_op, run in `folder`, which prints its time and digest on
// its last line.
Summary measureModelOp(const std::string& name, int runs, const std::vector<std::string>& command,
                       const CoreSet& cores, const std::string& folder = ".") {
    std::vector<double> times;
    double peak = 0;
    CaseResult last;
    for (int run = 0; run < runs; ++run) {
        const ProgramRun program = runProgram(command, folder, cores);
        long long vertices = 0;
        long long triangles = 0;
        uint64_t digest = 0;
        double seconds = 0;
        if (program.exitStatus != 0 || program.lines.empty() ||
            std::sscanf(program.lines.back().text.c_str(),
                        "seconds %lf vertices %lld triangles %lld digest %" SCNu64, &seconds,
                        &vertices, &triangles, &digest) != 4) {
            failCase(name);
        }
        last = CaseResult{seconds, triangles, vertices, 0, 0, digest, true};
        times.push_back(seconds);
        peak = std::max(peak, program.peakMegabytes);
    }
    return summarise(times, peak, last);
}

// The viewer's start-up as its user sees it: from the program's start to its last count line,
// and the edge analysis within it, from the first line of the summary to the last count.
struct StartUp {
    Summary total;
    Summary analysis;
};

// No core set is passed, so the viewer may use every core. Both summaries come from the same runs,
// but each median is taken on its own and the two may stem from different runs.
StartUp measureStartUp(const std::string& name, int runs, const std::string& viewer,
                       const std::string& folder) {
    std::vector<double> totals;
    std::vector<double> analyses;
    double peak = 0;
    CaseResult last;
    for (int run = 0; run < runs; ++run) {
        // The program changes to this folder before it starts the viewer, so a relative viewer
        // path would be looked up from there.
        const ProgramRun program = runProgram({viewer}, folder);
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // rfind a prefix test. The first line with this prefix ends the measured time.
        const auto lastCount = std::find_if(
            program.lines.begin(), program.lines.end(),
            [](const OutputLine& line) { return line.text.rfind("Hard Edges Count: ", 0) == 0; });
        if (lastCount == program.lines.end()) {
            failCase(name);
        }
        // Line times count from just before the fork, so process creation and program loading are
        // part of the total.
        totals.push_back(lastCount->seconds);
        // The program's first output line marks the start of the analysis: a first line at 0.80 s
        // and a count at 1.10 s give 0.30 s. Any output added ahead of the summary would lengthen
        // this figure.
        analyses.push_back(lastCount->seconds - program.lines.front().seconds);
        peak = std::max(peak, program.peakMegabytes);
        last.hardEdges = std::atoll(lastCount->text.c_str() + std::strlen("Hard Edges Count: "));
        last.ok = true;
    }
    // The analysis has no peak of its own; both rows show the peak of the whole viewer process.
    return {summarise(totals, peak, last), summarise(analyses, peak, last)};
}

// Counts 10^6 bytes to the megabyte, whereas the peak memory figures divide kilobytes by 1024. A
// file that cannot be examined gives 0.
double fileMegabytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / 1e6 : 0;
}

// Takes the benchmark's own options, --baseline and --sides; false for any other.
bool takeOption(const std::string& option, const char* value, Options& options) {
    if (option == "--baseline") {
        options.baselineDirectory = value;
    } else if (option == "--sides") {
        options.sides.clear();
        std::stringstream list(value);
        for (std::string side; std::getline(list, side, ',');) {
            options.sides.push_back(std::max(2, std::atoi(side.c_str())));
        }
    } else {
        return false;
    }
    return true;
}

// The grid file of a side, generated when it is not there yet, and a folder beside it in which
// it is the viewer's camera.obj.
std::string gridFile(const Options& options, int side) {
    std::string path = options.dataDirectory + "/grid_" + std::to_string(side) + ".obj";
    const std::string viewerFolder = options.dataDirectory + "/viewer_" + std::to_string(side);
    if (!fileExists(path)) {
        std::printf("generating %s\n", path.c_str());
        mkdir(options.dataDirectory.c_str(), 0755);
        if (!writeGridObj(path + ".part", side) ||
            std::rename((path + ".part").c_str(), path.c_str())) {
            std::fprintf(stderr, "camview_bench: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    if (!fileExists(viewerFolder + "/camera.obj")) {
        mkdir(viewerFolder.c_str(), 0755);
        const std::string target = "../grid_" + std::to_string(side) + ".obj";
        if (symlink(target.c_str(), (viewerFolder + "/camera.obj").c_str()) != 0) {
            std::fprintf(stderr, "camview_bench: cannot link %s/camera.obj\n",
                         viewerFolder.c_str());
            std::exit(1);
        }
    }
    return path;
}

// Skipping unmeasured cases here lets callers print the baseline rows without testing whether
// there is a baseline.
void printRow(const std::string& name, const Summary& summary, const std::string& note = "") {
    if (!summary.measured) {
        return;
    }
    std::printf("  %-46s %8.3f s %8.1f MB%s%s\n", name.c_str(), summary.seconds,
                summary.peakMegabytes, note.empty() ? "" : "  ", note.c_str());
}

std::vector<std::string> disagreements;

// Notes a result that must equal another one's; returns the row note.
std::string agreement(const std::string& what, bool same) {
    // The call records the disagreement as a side effect, so it must be made once per comparison,
    // even where the returned note is not needed.
    if (!same) {
        disagreements.push_back(what);
    }
    return same ? "" : "DIFFERS: " + what;
}

// Needs a measured baseline, as an unmeasured one has a time of 0 to divide by. For example, 0.6 s
// against 2.0 s gives "0.30 of the baseline's time".
std::string ratioNote(const Summary& ours, const Summary& baseline) {
    char note[64];
    std::snprintf(note, sizeof note, "%.2f of the baseline's time",
                  ours.seconds / baseline.seconds);
    return note;
}

std::string countNote(const CaseResult& result) {
    return std::to_string(result.vertices) + " vertices, " + std::to_string(result.triangles) +
           " triangles";
}

struct Programs {
    std::string modelOp;
    std::string viewer;
};

// The reads, the edge analysis and the viewer's start-up on one grid.
struct GridFigures {
    int side = 0;
    Summary read;
    Summary allCores;
    Summary edges;
    StartUp startUp;
};

// The cores of the single-threaded cases and of the read on four threads.
struct CoreSets {
    CoreSet one;
    CoreSet four;
};

GridFigures measureGrid(const Options& options, int side, const CoreSets& cores,
                        const Programs& today, const Programs* baseline) {
    const CoreSet& oneCore = cores.one;
    const std::string path = gridFile(options, side);
    const std::string viewerFolder = options.dataDirectory + "/viewer_" + std::to_string(side);
    const int runs = options.runs;
    GridFigures grid;
    grid.side = side;
    const Summary tiny = measure(
        "tinyobj::LoadObj", runs, [&] { return readWithTinyObjLoader(path); }, oneCore);
    const Summary assimp = measure(
        "Assimp::Importer::ReadFile", runs, [&] { return readWithAssimp(path); }, oneCore);
    const Summary fastObj = measure(
        "fast_obj_read", runs, [&] { return readWithFastObj(path); }, oneCore);
    const Summary rapidObj =
        measure("rapidobj::ParseFile", runs, [&] { return readWithRapidObj(path); }, {});
    grid.read = measure(
        "ObjModel::read", runs, [&] { return readWithObjModel(path, 1); }, oneCore);
    const Summary fourThreads = measure(
        "ObjModel::read on 4 threads", runs, [&] { return readWithObjModel(path, 4); }, cores.four);
    grid.allCores = measure("ObjModel::read on every core", runs,
                            [&] { return readWithObjModel(path, 0); }, {});
    const Summary& allCores = grid.allCores;
    Summary baselineRead;
    StartUp baselineStartUp;
    if (baseline != nullptr) {
        baselineRead = measureModelOp("baseline ObjModel::read", runs,
                                      {baseline->modelOp, "read", path}, oneCore);
        baselineStartUp =
            measureStartUp("baseline viewer start-up", runs, baseline->viewer, viewerFolder);
    }
    grid.edges = measure("edge analysis", runs, [&] { return analyseEdges(path); }, {});
    grid.startUp = measureStartUp("viewer start-up", runs, today.viewer, viewerFolder);

    const bool expectedEdges = grid.edges.last.edges == gridEdgeCount(side) &&
                               grid.edges.last.hardEdges == gridHardEdgeCount(side) &&
                               grid.startUp.total.last.hardEdges == gridHardEdgeCount(side);
    std::printf("\n%s: %d x %d vertices, %.0f MB, %lld triangles\n", path.c_str(), side, side,
                fileMegabytes(path), grid.read.last.triangles);
    printRow("tinyobj::LoadObj (1 core)", tiny, countNote(tiny.last));
    printRow("Assimp ReadFile (1 core)", assimp, countNote(assimp.last));
    printRow("fast_obj_read (1 core)", fastObj,
             countNote(fastObj.last) + agreement("fast_obj's triangles of " + std::to_string(side),
                                                 fastObj.last.triangles == tiny.last.triangles));
    printRow("rapidobj::ParseFile (every core)", rapidObj,
             countNote(rapidObj.last) + agreement("rapidobj's triangles of " + std::to_string(side),
                                                  rapidObj.last.triangles == tiny.last.triangles));
    printRow("baseline ObjModel::read (1 core)", baselineRead);
    printRow("ObjModel::read, 1 thread (1 core)", grid.read,
             agreement("read " + std::to_string(side) + " against tinyobjloader's triangles",
                       grid.read.last.triangles == tiny.last.triangles) +
                 (baseline ? agreement("read " + std::to_string(side) + " against the baseline",
                                       grid.read.last.digest == baselineRead.last.digest)
                           : ""));
    printRow("ObjModel::read, 4 threads (4 cores)", fourThreads,
             agreement("read " + std::to_string(side) + " on 4 threads against 1 thread",
                       fourThreads.last.digest == grid.read.last.digest));
    printRow("ObjModel::read, every core", allCores,
             agreement("read " + std::to_string(side) + " on every core against 1 thread",
                       allCores.last.digest == grid.read.last.digest));
    printRow("edge analysis after the read (all cores)", grid.edges,
             std::to_string(grid.edges.last.edges) + " edges, " +
                 std::to_string(grid.edges.last.hardEdges) + " hard" +
                 agreement("edge counts of " + std::to_string(side), expectedEdges));
    printRow("baseline viewer start-up to the last count", baselineStartUp.total);
    printRow("  of which summary to last count", baselineStartUp.analysis);
    printRow("viewer start-up to the last count", grid.startUp.total,
             baseline != nullptr ? ratioNote(grid.startUp.total, baselineStartUp.total) : "");
    printRow("  of which summary to last count", grid.startUp.analysis);

    const std::string at = " (" + std::to_string(side) + ")";
    addTarget("read 1 thread / tinyobjloader, time" + at, grid.read.seconds / tiny.seconds, 0.25);
    addTarget("read 1 thread / tinyobjloader, peak memory" + at,
              grid.read.peakMegabytes / tiny.peakMegabytes, 0.40);
    addTarget("read every core / tinyobjloader, time" + at, allCores.seconds / tiny.seconds, 0.08);
    addTarget("read 1 thread / read 4 threads, time" + at, grid.read.seconds / fourThreads.seconds,
              3.0, false);
    addTarget("read 1 thread / fast_obj, time" + at, grid.read.seconds / fastObj.seconds, 1.0);
    addTarget("read 1 thread / fast_obj, peak memory" + at,
              grid.read.peakMegabytes / fastObj.peakMegabytes, 1.1);
    addTarget("read every core / rapidobj, time" + at, allCores.seconds / rapidObj.seconds, 1.0);
    addTarget("read every core / fast_obj, peak memory" + at,
              allCores.peakMegabytes / fastObj.peakMegabytes, 1.5);
    addTarget("edge analysis / read 1 thread, time" + at, grid.edges.seconds / grid.read.seconds,
              0.5);
    // The start-up target is set on the first grid, the 2 million triangles of the default
    // sides; the larger grid's ratio is shown beside it.
    if (baseline != nullptr && side == options.sides.front()) {
        addTarget("viewer start-up / baseline's" + at,
                  grid.startUp.total.seconds / baselineStartUp.total.seconds, 0.35);
    }
    return grid;
}

// The grid of a side written in another way, generated when it is not there yet.
std::string gridKindFile(const Options& options, int side, GridKind kind, const char* name) {
    std::string path =
        options.dataDirectory + "/grid_" + std::to_string(side) + "_" + name + ".obj";
    if (!fileExists(path)) {
        std::printf("generating %s\n", path.c_str());
        const std::string library = options.dataDirectory + "/grid.mtl";
        std::FILE* mtl = std::fopen(library.c_str(), "w");
        const bool mtlWritten =
            mtl != nullptr && std::fputs("newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n", mtl) >= 0;
        if (mtl != nullptr) {
            std::fclose(mtl);
        }
        if (!mtlWritten || !writeGridObj(path + ".part", side, kind) ||
            std::rename((path + ".part").c_str(), path.c_str())) {
            std::fprintf(stderr, "camview_bench: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    return path;
}

// Every other kind of grid file is read as fast as the plain grid of the same triangles, on one
// core and on every core.
void measureGridKinds(const Options& options, const GridFigures& plain, const CoreSet& oneCore) {
    struct Kind {
        GridKind kind;
        const char* name;
    };
    const Kind kinds[] = {{GridKind::RELATIVE, "relative"},
                          {GridKind::POSITIONS, "positions"},
                          {GridKind::NORMALS, "normals"},
                          {GridKind::CRLF, "crlf"},
                          {GridKind::GROUPS, "groups"}};
    const std::string at = " (" + std::to_string(plain.side) + ")";
    std::printf(
        "\nthe grid of %d written in other ways, read beside the plain grid's %.3f s (1 "
        "core) and %.3f s (every core)\n",
        plain.side, plain.read.seconds, plain.allCores.seconds);
    for (const Kind& kind : kinds) {
        const std::string path = gridKindFile(options, plain.side, kind.kind, kind.name);
        const Summary one = measure(
            kind.name, options.runs, [&] { return readWithObjModel(path, 1); }, oneCore);
        const Summary all =
            measure(kind.name, options.runs, [&] { return readWithObjModel(path, 0); }, {});
        const std::string triangles =
            agreement(std::string("triangles of the ") + kind.name + " grid" + at,
                      one.last.triangles == plain.read.last.triangles);
        printRow(std::string(kind.name) + ", 1 thread (1 core)", one,
                 countNote(one.last) + " " + triangles);
        printRow(std::string(kind.name) + ", every core", all,
                 agreement(std::string(kind.name) + " on every core against 1 thread",
                           all.last.digest == one.last.digest));
        addTarget(std::string("read ") + kind.name + " / read plain, 1 thread" + at,
                  one.seconds / plain.read.seconds, 1.2);
        addTarget(std::string("read ") + kind.name + " / read plain, every core" + at,
                  all.seconds / plain.allCores.seconds, 1.2);
    }
}

// Merging, smoothing and saving on one grid, today's beside the baseline's and Assimp's.
void measureSteps(const Options& options, const GridFigures& grid, const CoreSet& oneCore,
                  const Programs& today, const Programs* baseline) {
    const std::string path = gridFile(options, grid.side);
    const std::string saveFolder = options.dataDirectory + "/save";
    mkdir(saveFolder.c_str(), 0755);
    // The steps run in the save folder, and today's save and the baseline's write the same bare
    // file name there, so that their files compare byte for byte, "mtllib" line included: a
    // save given a path with folders names its library by that path in some versions and by its
    // file name alone in others.
    char* absolutePath = realpath(path.c_str(), nullptr);
    const std::string gridPath = absolutePath != nullptr ? absolutePath : path;
    std::free(absolutePath);
    const std::string savedObj = "grid.obj";
    const std::string angle = std::to_string(SMOOTHING_DEGREES);
    const int runs = options.runs;

    struct Step {
        const char* name;
        std::vector<std::string> arguments;  // after the program
        bool pinned;
        AssimpStep peerStep;
        const char* peerName;
    };
    // The writer may use several threads; the two model steps run on one core.
    const Step steps[] = {
        {"mergeIdenticalVertices",
         {"merge", gridPath},
         true,
         AssimpStep::JOIN_IDENTICAL_VERTICES,
         "Assimp JoinIdenticalVertices"},
        {"smoothNormals(30)",
         {"smooth", gridPath, angle},
         true,
         AssimpStep::GEN_SMOOTH_NORMALS,
         "Assimp GenSmoothNormals(30)"},
        {"save", {"save", gridPath, savedObj}, false, AssimpStep::EXPORT_OBJ, "Assimp OBJ export"},
    };
    std::printf(
        "\nsteps after the read of %s (a step's time excludes the read, its peak does not)\n",
        path.c_str());
    std::vector<Summary> ours;
    std::vector<Summary> baselines;
    std::vector<Summary> peers;
    for (const Step& step : steps) {
        const CoreSet cores = step.pinned ? oneCore : CoreSet{};
        auto command = [&](const std::string& program) {
            std::vector<std::string> arguments{program};
            arguments.insert(arguments.end(), step.arguments.begin(), step.arguments.end());
            return arguments;
        };
        Summary previous;
        if (baseline != nullptr) {
            previous = measureModelOp(std::string("baseline ") + step.name, runs,
                                      command(baseline->modelOp), cores, saveFolder);
        }
        const Summary current =
            measureModelOp(step.name, runs, command(today.modelOp), cores, saveFolder);
        const Summary peer = measure(
            step.peerName, runs,
            [&] {
                return runAssimpStep(path, step.peerStep, SMOOTHING_DEGREES,
                                     saveFolder + "/assimp.obj");
            },
            cores);
        const std::string where = step.pinned ? " (1 core)" : " (all cores)";
        printRow(std::string("baseline ") + step.name + where, previous, countNote(previous.last));
        printRow(std::string(step.name) + where, current,
                 countNote(current.last) +
                     (baseline ? agreement(std::string(step.name) + " against the baseline",
                                           current.last.digest == previous.last.digest)
                               : ""));
        printRow(std::string(step.peerName) + " (1 core)", peer, countNote(peer.last));
        ours.push_back(current);
        baselines.push_back(previous);
        peers.push_back(peer);
    }
    addTarget("merge / Assimp JoinIdenticalVertices, time", ours[0].seconds / peers[0].seconds,
              0.25);
    addTarget("merge / read 1 thread, time", ours[0].seconds / grid.read.seconds, 1.5);
    addTarget("smooth / read 1 thread, time", ours[1].seconds / grid.read.seconds, 1.5);
    if (baseline != nullptr) {
        addTarget("merge / baseline merge, peak memory",
                  ours[0].peakMegabytes / baselines[0].peakMegabytes, 0.5);
        addTarget("smooth / baseline smooth, peak memory",
                  ours[1].peakMegabytes / baselines[1].peakMegabytes, 0.5);
        addTarget("save / baseline save, time", ours[2].seconds / baselines[2].seconds, 0.25);
    }
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    const bool parsed =
        parseOptions(argc, argv, options, [&options](const std::string& option, const char* value) {
            return takeOption(option, value, options);
        });
    if (!parsed || options.sides.empty()) {
        std::fprintf(stderr,
                     "usage: camview_bench [--data DIR] [--runs N] [--sides 1000,1415] "
                     "[--core N] [--baseline DIR]\n");
        return 2;
    }
    const int cores = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    const int core = options.core >= 0 ? options.core : cores - 1;
    CoreSets coreSets{{core}, {}};
    for (int i = 0; i < 4; ++i) {
        coreSets.four.push_back(core >= 3 ? core - i : i);
    }
    const CoreSet& oneCore = coreSets.one;
    const Programs today{CAMVIEW_MODEL_OP_PATH, CAMVIEW_VIEWER_PATH};
    // The viewer runs in another folder: the baseline's programs are named by absolute paths.
    char* baselineFolder = realpath(options.baselineDirectory.c_str(), nullptr);
    const std::string baselinePath = baselineFolder != nullptr ? baselineFolder : "";
    std::free(baselineFolder);
    const Programs previous{baselinePath + "/camview_model_op", baselinePath + "/camview"};
    const bool withBaseline = !options.baselineDirectory.empty() && !baselinePath.empty() &&
                              fileExists(previous.modelOp) && fileExists(previous.viewer);
    const Programs* baseline = withBaseline ? &previous : nullptr;

    const IsolatedRun idle = runIsolated([] { return CaseResult{0, 0, 0, 0, 0, 0, true}; });
    std::printf(
        "camview_bench: %d cores, median time of %d runs, single-threaded cases on core %d, peak "
        "resident memory of each case's own process (an idle one: %.1f MB)\n",
        cores, options.runs, core, idle.peakMegabytes);
    // The folder as given, relative to the checkout, so that a recorded run names no machine's
    // path.
    std::printf("baseline: %s\n", withBaseline ? options.baselineDirectory.c_str()
                                               : "none (its rows and targets are left out)");

    std::vector<GridFigures> grids;
    for (int side : options.sides) {
        grids.push_back(measureGrid(options, side, coreSets, today, baseline));
    }
    measureGridKinds(options, grids.front(), oneCore);
    measureSteps(options, grids.front(), oneCore, today, baseline);
    for (size_t i = 1; i < grids.size(); ++i) {
        const double triangles = static_cast<double>(grids[i].read.last.triangles) /
                                 static_cast<double>(grids[0].read.last.triangles);
        const double growth = grids[i].startUp.analysis.seconds / grids[0].startUp.analysis.seconds;
        std::printf(
            "\nedge analysis as the viewer shows it, %d against %d: %.2fx the time for "
            "%.2fx the triangles\n",
            grids[i].side, grids[0].side, growth, triangles);
        addTarget("edge analysis growth " + std::to_string(grids[0].side) + " to " +
                      std::to_string(grids[i].side) + " (viewer, summary to last count)",
                  growth, 2.2);
    }
    printTargets();
    for (const std::string& what : disagreements) {
        std::printf("RESULTS DIFFER: %s\n", what.c_str());
    }
    return disagreements.empty() ? 0 : 1;
}
