// Today's model cases, each timed around the call alone.
#include "model_cases.h"

#include <chrono>
#include <vector>

#include "camview/model/edge_analysis.h"
#include "camview/model/obj_model.h"
#include "model_digest.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

CaseResult readWithObjModel(const std::string& path, int threads) {
    CaseResult result;
    ObjModel model;
    model.setThreadCount(threads);
    const Clock::time_point start = Clock::now();
    result.ok = model.read(path.c_str());
    result.seconds = secondsSince(start);
    // Counting and hashing wait until the clock has stopped, or digesting a large model would be
    // charged to the read. They also run after a failed read, so look at ok before using them.
    result.triangles = model.getTriangleCount();
    result.vertices = model.getVertexCount();
    result.digest = modelDigest(model);
    return result;
}

CaseResult analyseEdges(const std::string& path) {
    CaseResult result;
    ObjModel model;
    if (!model.read(path.c_str())) {
        return result;
    }
    std::vector<Edge> edgeList;
    std::vector<Edge> hardList;
    const Clock::time_point start = Clock::now();
    buildEdges(model, edgeList);
    selectHardEdges(edgeList, 70, hardList);
    result.seconds = secondsSince(start);
    result.triangles = model.getTriangleCount();
    result.edges = static_cast<long long>(edgeList.size());
    result.hardEdges = static_cast<long long>(hardList.size());
    result.ok = true;
    return result;
}
