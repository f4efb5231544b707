// camview_data_bench: the targets of saving, camera data, thumbnails and drawing, each measured
// side by side with its reference in one run (bench/data_run.sh builds it and starts the virtual
// display; the data are generated when missing): the save's peak memory above the model's; the
// read of a large COLMAP binary model against Debian's `colmap model_analyzer`; the viewer's
// start-up until 500 thumbnails are shown against `djpeg -scale 1/8`; and the viewer's frame
// times against a minimal display-list program drawing the same geometry.
//
//   camview_data_bench --data DIR [--runs N] [--core N] [--cases save,colmap,thumbnails,drawing]
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../bench_table.h"
#include "../grid_obj.h"
#include "../isolated_run.h"
#include "camview/cameras/camera_data.h"

namespace {

struct Options : CommonOptions {
    std::string cases = "save,colmap,thumbnails,drawing";

    bool selects(const std::string& name) const {
        return ("," + cases + ",").find("," + name + ",") != std::string::npos;
    }
};

struct Figures {
    double seconds = 0;        // median over the runs
    double peakMegabytes = 0;  // largest over the runs
};

[[noreturn]] void failCase(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "camview_data_bench: the case %s failed: %s\n", name.c_str(), why.c_str());
    std::exit(1);
}

// A program run `runs` times, each timed from its start to its end.
Figures measureProgram(const std::string& name, int runs, const std::vector<std::string>& command,
                       const CoreSet& cores) {
    std::vector<double> times;
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun program = runProgram(command, ".", cores);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (program.exitStatus < 0) {
            failCase(name, "it did not end normally");
        }
        figures.peakMegabytes = std::max(figures.peakMegabytes, program.peakMegabytes);
    }
    figures.seconds = median(times);
    return figures;
}

void printRow(const std::string& label, const Figures& figures, const std::string& note = "") {
    std::printf("  %-52s %8.3f s %8.1f MB  %s\n", label.c_str(), figures.seconds,
                figures.peakMegabytes, note.c_str());
    std::fflush(stdout);
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The text of a file, or empty when it is not there (yet).
std::string fileText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[256];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, count);
        }
        std::fclose(file);
    }
    return text;
}

// A run of a window program on the virtual display: the text of the report it wrote, the time
// from its start to the report and its peak memory.
struct WindowRun {
    std::string report;
    double seconds = 0;
    double peakMegabytes = 0;
};

// Starts the program in folder with the frame clock loaded and the given environment, on the
// given cores (none: every core), waits until it has written the file `report` (for at most two
// minutes), then ends it.
WindowRun runWindowProgram(const std::string& name, const std::vector<std::string>& arguments,
                           const std::string& folder,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::string& report, const CoreSet& cores) {
    std::remove(report.c_str());
    std::fflush(stdout);
    const double start = monotonicSeconds();
    const pid_t child = fork();
    if (child < 0) {
        failCase(name, "cannot start it");
    }
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        setenv("LD_PRELOAD", CAMVIEW_FRAME_CLOCK_PATH, 1);
        for (const auto& [variable, value] : environment) {
            setenv(variable.c_str(), value.c_str(), 1);
        }
        execPinned(arguments, folder, cores);
    }
    WindowRun run;
    int status = 0;
    while (run.report.empty() && monotonicSeconds() - start < 120) {
        if (waitpid(child, &status, WNOHANG) == child) {
            failCase(name, "it ended before its report");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        run.report = fileText(report);
    }
    run.seconds = monotonicSeconds() - start;
    kill(child, SIGKILL);
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (run.report.empty()) {
        failCase(name, "no report within two minutes");
    }
    return run;
}

// The save of the 2-million-triangle grid by camview_model_op, on every core: its time and the
// peak resident memory of the save alone against the memory the model holds before it.
void measureSave(const Options& options) {
    const std::string grid = options.dataDirectory + "/grid_1000.obj";
    if (!fileExists(grid) && !writeGridObj(grid, 1000)) {
        failCase("save", "cannot write " + grid);
    }
    const std::string saved = options.dataDirectory + "/saved_grid_1000.obj";
    std::vector<double> times;
    double model = 0;
    double stepPeak = 0;
    double processPeak = 0;
    for (int run = 0; run < options.runs; ++run) {
        const ProgramRun program = runProgram({CAMVIEW_MODEL_OP_PATH, "save", grid, saved}, ".");
        double seconds = 0;
        double modelMegabytes = 0;
        double peakMegabytes = 0;
        if (program.exitStatus != 0 || program.lines.empty() ||
            std::sscanf(program.lines.back().text.c_str(),
                        "seconds %lf %*s %*s %*s %*s %*s %*s model_mb %lf step_peak_mb %lf",
                        &seconds, &modelMegabytes, &peakMegabytes) != 3) {
            failCase("save", "camview_model_op save gave no figures");
        }
        times.push_back(seconds);
        model = std::max(model, modelMegabytes);
        stepPeak = std::max(stepPeak, peakMegabytes);
        processPeak = std::max(processPeak, program.peakMegabytes);
    }
    std::remove(saved.c_str());
    std::remove((options.dataDirectory + "/saved_grid_1000.mtl").c_str());
    std::printf("\nsave of %s (2 M triangles), every core\n", grid.c_str());
    printRow("ObjModel::save", {median(times), processPeak},
             "model read " + std::to_string(static_cast<int>(model)) +
                 " MB, peak during the save " + std::to_string(static_cast<int>(stepPeak)) + " MB");
    addTarget("save: peak during the save - model, MB", stepPeak - model, 64);
}

// A COLMAP binary model of 10,000 images and 1 million points, read on one core by
// `colmap model_analyzer` (which reads it and prints its statistics), by `camview-cameras check`
// (which reads it and prints its warnings) and by CameraData::read in a process of its own.
void measureColmap(const Options& options, const CoreSet& oneCore) {
    const std::string model = options.dataDirectory + "/colmap_10000";
    if (!fileExists(model + "/points3D.bin")) {
        const ProgramRun generated = runProgram({CAMVIEW_COLMAP_GENERATOR_PATH, model}, ".");
        if (generated.exitStatus != 0) {
            failCase("colmap", "cannot generate " + model);
        }
    }
    std::printf(
        "\n%s: COLMAP binary model, 10000 images, 1000000 points, 4000000 observations, "
        "one core\n",
        model.c_str());
    const Figures colmap =
        measureProgram("colmap model_analyzer", options.runs,
                       {"/usr/bin/colmap", "model_analyzer", "--path", model}, oneCore);
    printRow("colmap model_analyzer (process)", colmap);
    const Figures check = measureProgram("camview-cameras check", options.runs,
                                         {CAMVIEW_CAMERAS_CLI_PATH, "check", model}, oneCore);
    printRow("camview-cameras check (process)", check);
    std::vector<double> times;
    double peak = 0;
    for (int run = 0; run < options.runs; ++run) {
        const IsolatedRun read = runIsolated(
            [&model] {
                CaseResult result;
                camview::CameraData data;
                const auto start = std::chrono::steady_clock::now();
                result.ok = data.read(model);
                result.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                result.vertices = static_cast<long long>(data.getPoints().size());
                return result;
            },
            oneCore);
        if (!read.ok || read.result.vertices != 1000000) {
            failCase("CameraData::read", "the model was not read whole");
        }
        times.push_back(read.result.seconds);
        peak = std::max(peak, read.peakMegabytes);
    }
    const Figures library{median(times), peak};
    printRow("CameraData::read (the read alone)", library);
    addTarget("camera data: camview-cameras check / colmap model_analyzer",
              check.seconds / colmap.seconds, 0.5);
    addTarget("camera data: CameraData::read / colmap model_analyzer",
              library.seconds / colmap.seconds, 0.5);
}

std::string absolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

// A generated COLMAP model in the data folder, with count photographs of width x height in its
// images/ folder when count > 0.
std::string generatedModel(const Options& options, const std::string& name,
                           const std::vector<std::string>& size, int photos, int width,
                           int height) {
    const std::string folder = options.dataDirectory + "/" + name;
    const std::string done = folder + "/complete";
    if (!fileExists(done)) {
        std::vector<std::string> command = {CAMVIEW_COLMAP_GENERATOR_PATH, folder};
        command.insert(command.end(), size.begin(), size.end());
        if (runProgram(command, ".").exitStatus != 0 ||
            (photos > 0 && runProgram({CAMVIEW_PHOTO_GENERATOR_PATH, folder, std::to_string(photos),
                                       std::to_string(width), std::to_string(height)},
                                      ".")
                                   .exitStatus != 0)) {
            failCase(name, "cannot generate " + folder);
        }
        std::fclose(std::fopen(done.c_str(), "w"));
    }
    return absolutePath(folder);
}

// `djpeg -scale SCALE` decoding the count photographs of the model one after another, each in a
// process of its own, on one core.
Figures measureDjpeg(const std::string& model, int count, const std::string& scale, int runs,
                     const CoreSet& oneCore) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/images/image_%05d.jpg", i);
            if (runProgram(
                    {"/usr/bin/djpeg", "-scale", scale, "-outfile", "/dev/null", model + name}, ".",
                    oneCore)
                    .exitStatus != 0) {
                failCase("djpeg", std::string("cannot decode ") + name);
            }
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return {median(times), 0};
}

// The viewer's start-up on 500 photographs of 1920 x 1080 until the frame that shows the last
// thumbnail, on every core, against `djpeg -scale 1/8` decoding the same files one after
// another on one core.
void measureThumbnails(const Options& options, const CoreSet& oneCore, int cores) {
    constexpr int PHOTOS = 500;
    const std::string model =
        generatedModel(options, "photos_500", {"500", "0", "1", "0"}, PHOTOS, 1920, 1080);
    // Named as the data folder was given, as the other cases' headings are, not by its full path.
    std::printf("\n%s/photos_500: %d photographs of 1920 x 1080\n", options.dataDirectory.c_str(),
                PHOTOS);
    const Figures djpeg = measureDjpeg(model, PHOTOS, "1/8", options.runs, oneCore);
    printRow("djpeg -scale 1/8, one file after another (1 core)", djpeg);
    // The viewer decodes at the smallest scale that keeps 256 pixels on the long side, 1/4 here,
    // and averages that down: the decoding it cannot do with less.
    const Figures quarter = measureDjpeg(model, PHOTOS, "1/4", options.runs, oneCore);
    printRow("djpeg -scale 1/4, one file after another (1 core)", quarter,
             "the viewer's scale; divided by the cores: " +
                 std::to_string(quarter.seconds / cores).substr(0, 5) + " s");
    const std::string report = options.dataDirectory + "/thumbnails_shown";
    std::vector<double> times;
    double peak = 0;
    for (int run = 0; run < options.runs; ++run) {
        const WindowRun viewer = runWindowProgram(
            "viewer start-up with thumbnails", {CAMVIEW_VIEWER_PATH, model}, CAMVIEW_ASSETS_PATH,
            {{"CAMVIEW_THUMBNAILS_EXPECTED", std::to_string(PHOTOS)},
             {"CAMVIEW_THUMBNAIL_REPORT",
              absolutePath(options.dataDirectory) + "/thumbnails_shown"}},
            report, {});
        times.push_back(viewer.seconds);
        peak = std::max(peak, viewer.peakMegabytes);
    }
    const Figures viewer{median(times), peak};
    printRow("viewer start-up to the last thumbnail shown", viewer,
             std::to_string(cores) + " cores");
    // The limit for fewer than 8 cores, which is also the stricter one beyond.
    const double limit = 2.4 / cores;
    addTarget("thumbnails: viewer start-up / djpeg, on " + std::to_string(cores) + " cores",
              viewer.seconds / djpeg.seconds, limit);
}

// The viewer's frame and the reference program's, each the median of 20 frames after 3, on
// every core: the frame drawn and finished by the software renderer; the median of the runs.
struct FrameFigures {
    double milliseconds = 0;
    double allocations = 0;  // the window thread's heap allocations per frame (the runs' most)
    double peakMegabytes = 0;
};

// The median over the runs of each run's median frame; with thumbnails > 0, the frames after the
// one that shows the last of them.
FrameFigures measureFrames(const std::string& name, const std::vector<std::string>& command,
                           int thumbnails, const Options& options) {
    const std::string report = absolutePath(options.dataDirectory) + "/frame_times";
    std::vector<std::pair<std::string, std::string>> environment = {
        {"CAMVIEW_FRAME_CLOCK_REPORT", report}};
    if (thumbnails > 0) {
        environment.emplace_back("CAMVIEW_THUMBNAILS_EXPECTED", std::to_string(thumbnails));
    }
    std::vector<double> times;
    std::vector<double> allocations;
    FrameFigures figures;
    for (int run = 0; run < options.runs; ++run) {
        const WindowRun window =
            runWindowProgram(name, command, CAMVIEW_ASSETS_PATH, environment, report, {});
        double milliseconds = 0;
        double count = 0;
        if (std::sscanf(window.report.c_str(), "%lf %lf", &milliseconds, &count) != 2) {
            failCase(name, "its frame report is unreadable");
        }
        times.push_back(milliseconds);
        allocations.push_back(count);
        figures.peakMegabytes = std::max(figures.peakMegabytes, window.peakMegabytes);
    }
    figures.milliseconds = median(times);
    figures.allocations = *std::max_element(allocations.begin(), allocations.end());
    return figures;
}

void printFrameRow(const std::string& label, const FrameFigures& figures) {
    std::printf("  %-52s %8.1f ms %7.1f MB  %.0f allocations per frame\n", label.c_str(),
                figures.milliseconds, figures.peakMegabytes, figures.allocations);
    std::fflush(stdout);
}

void measureDrawing(const Options& options) {
    const std::string grid = absolutePath(options.dataDirectory + "/grid_1000.obj");
    const std::string points =
        generatedModel(options, "points_1000000", {"10", "1000000", "1", "0"}, 0, 0, 0);
    const std::string frustums =
        generatedModel(options, "frustums_1000", {"1000", "0", "1", "0"}, 1000, 640, 360);
    struct DrawingCase {
        std::string label;
        std::vector<std::string> viewer;
        std::vector<std::string> reference;
        int thumbnails;
    };
    const std::vector<DrawingCase> cases = {
        {"the 2 M-triangle grid as the scene model",
         {CAMVIEW_VIEWER_PATH, "--model", grid},
         {CAMVIEW_REFERENCE_DRAWING_PATH, "grid", grid},
         0},
        {"1 million points",
         {CAMVIEW_VIEWER_PATH, points},
         {CAMVIEW_REFERENCE_DRAWING_PATH, "points", points},
         0},
        {"1000 frustums and their thumbnails",
         {CAMVIEW_VIEWER_PATH, frustums},
         {CAMVIEW_REFERENCE_DRAWING_PATH, "frustums", frustums},
         1000},
    };
    std::printf(
        "\nframe times in a window of 1200 x 800 on the virtual display (Mesa's software "
        "renderer), median of 20 frames after 3 (after the last thumbnail is shown), the median of "
        "the runs, every core\n");
    for (const DrawingCase& drawing : cases) {
        const FrameFigures viewer =
            measureFrames("viewer: " + drawing.label, drawing.viewer, drawing.thumbnails, options);
        const FrameFigures reference = measureFrames(
            "reference: " + drawing.label, drawing.reference, drawing.thumbnails, options);
        printFrameRow("viewer, " + drawing.label, viewer);
        printFrameRow("  display list of the same geometry", reference);
        addTarget("drawing: viewer / display list, " + drawing.label,
                  viewer.milliseconds / reference.milliseconds, 1.2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const bool parsed =
        parseOptions(argc, argv, options, [&options](const std::string& option, const char* value) {
            if (option != "--cases") {
                return false;
            }
            options.cases = value;
            return true;
        });
    if (!parsed) {
        std::fprintf(
            stderr,
            "usage: camview_data_bench [--data DIR] [--runs N] [--core N] [--cases LIST]\n");
        return 2;
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const int core = options.core >= 0 ? options.core : static_cast<int>(cores) - 1;
    std::printf(
        "camview_data_bench: %ld cores, median time of %d runs, single-threaded cases on "
        "core %d, peak resident memory of each case's own process\n",
        cores, options.runs, core);
    if (options.selects("save")) {
        measureSave(options);
    }
    if (options.selects("colmap")) {
        measureColmap(options, {core});
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (options.selects("thumbnails")) {
        measureThumbnails(options, {core}, CPU_COUNT(&allowed));
    }
    if (options.selects("drawing")) {
        measureDrawing(options);
    }

    printTargets();
    return 0;
}
