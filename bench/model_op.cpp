// camview_model_op: one step of ObjModel on one OBJ file, in a process of its own, printing the
// step's time and a digest of its result. run.sh builds it against the baseline commit too, so
// that the benchmark can set today's steps beside the baseline's in one run.
//
//   camview_model_op read|merge|smooth|save OBJ [ANGLE_DEGREES|OUTPUT_OBJ]
//
// Prints "seconds S vertices V triangles T digest D model_mb M step_peak_mb P": the digest of the
// model after the step, or of the OBJ and MTL files a save wrote; the resident memory once the
// model is read, and the peak resident memory during the step alone (Linux: the peak is reset
// before the step; 0 where the system does not tell).
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "camview/model/obj_model.h"
#include "model_digest.h"

namespace {

// A "Vm...:" figure of /proc/self/status in megabytes, or 0.
double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
        }
    }
    return 0;
}

// Sets the process's peak resident memory (VmHWM) back to what it uses now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: camview_model_op read|merge|smooth|save OBJ [ANGLE|OUT]\n");
        return 2;
    }
    const std::string step = argv[1];
    const std::string argument = argc > 3 ? argv[3] : "";
    using Clock = std::chrono::steady_clock;
    ObjModel model;
    const Clock::time_point readStart = Clock::now();
    if (!model.read(argv[2])) {
        std::fprintf(stderr, "camview_model_op: %s\n", model.getErrorMessage().c_str());
        return 1;
    }
    const double modelMegabytes = statusMegabytes("VmRSS:");
    // A step's peak is its own, from the model in memory on; the read's is the read's.
    if (step != "read") {
        resetPeakMemory();
    }
    const Clock::time_point stepStart = Clock::now();
    uint64_t digest = 0;
    if (step == "merge") {
        model.mergeIdenticalVertices();
    } else if (step == "smooth") {
        model.smoothNormals(static_cast<float>(std::atof(argument.c_str())));
    } else if (step == "save") {
        if (argument.size() < 5 || !model.save(argument.c_str())) {
            std::fprintf(stderr, "camview_model_op: cannot save %s\n", argument.c_str());
            return 1;
        }
    } else if (step != "read") {
        std::fprintf(stderr, "camview_model_op: unknown step %s\n", step.c_str());
        return 2;
    }
    const Clock::time_point stepEnd = Clock::now();
    const double stepPeakMegabytes = statusMegabytes("VmHWM:");
    if (step == "save") {
        const std::string mtl = argument.substr(0, argument.size() - 4) + ".mtl";
        digest = filesDigest({argument, mtl});
    } else {
        digest = modelDigest(model);
    }
    const double seconds =
        std::chrono::duration<double>(step == "read" ? stepStart - readStart : stepEnd - stepStart)
            .count();
    std::printf("seconds %.6f vertices %d triangles %d digest %" PRIu64
                " model_mb %.1f step_peak_mb %.1f\n",
                seconds, model.getVertexCount(), model.getTriangleCount(), digest, modelMegabytes,
                stepPeakMegabytes);
    return 0;
}
