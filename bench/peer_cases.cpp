// Peer cases, each timed around the peer's call alone.
#include "peer_cases.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <chrono>
#include <vector>

#include "fast_obj.h"
#include "rapidobj.hpp"
#include "tiny_obj_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The counts of the scene Assimp made; the result is ok only when there is one.
void countScene(const aiScene* scene, CaseResult& result) {
    if (scene == nullptr) {
        return;
    }
    // Adds up over all meshes, because Assimp may split one file into several. Faces are counted
    // as they stand, so the sum is a triangle count when the meshes hold triangles only.
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        result.triangles += scene->mMeshes[m]->mNumFaces;
        result.vertices += scene->mMeshes[m]->mNumVertices;
    }
    result.ok = true;
}

// Assimp's smoothing step leaves a mesh alone that has normals already; the grid's are dropped
// first so that the step computes its own, as ours does from the face normals.
void dropNormals(const aiScene& scene) {
    for (unsigned int m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        // The mesh owns this array and its destructor frees it again, so the pointer must be
        // cleared after the delete. The null is also what tells Assimp that the mesh has no
        // normals.
        delete[] mesh->mNormals;
        mesh->mNormals = nullptr;
    }
}

}  // namespace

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
    // The positions lie in one flat array of x, y, z, so 12 floats are 4 vertices.
    result.vertices = static_cast<long long>(attrib.vertices.size() / 3);
    return result;
}

CaseResult readWithAssimp(const std::string& path) {
    CaseResult result;
    Assimp::Importer importer;
    const Clock::time_point start = Clock::now();
    // The importer owns the scene and frees it when it is destroyed, so the counting has to happen
    // while it is in scope. The flags value 0 asks for no post-processing, which keeps such work
    // out of the read's time.
    const aiScene* scene = importer.ReadFile(path, 0);
    result.seconds = secondsSince(start);
    countScene(scene, result);
    return result;
}

CaseResult runAssimpStep(const std::string& path, AssimpStep step, float angleDegrees,
                         const std::string& outputObj) {
    CaseResult result;
    Assimp::Importer importer;
    // Must be set before the smoothing step runs, which takes its angle from the importer's
    // properties. The other two steps ignore it.
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, angleDegrees);
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) {
        return result;
    }
    // Done before the clock starts, so that freeing the old normals is not part of the smoothing
    // time.
    if (step == AssimpStep::GEN_SMOOTH_NORMALS) {
        dropNormals(*scene);
    }
    const Clock::time_point start = Clock::now();
    switch (step) {
        case AssimpStep::JOIN_IDENTICAL_VERTICES:
            // Changes the importer's own scene in place and returns it, or null on failure. Two
            // triangles sharing an edge arrive with 6 vertices and leave with 4 if the shared
            // corners agree in all their attributes.
            scene = importer.ApplyPostProcessing(aiProcess_JoinIdenticalVertices);
            break;
        case AssimpStep::GEN_SMOOTH_NORMALS:
            scene = importer.ApplyPostProcessing(aiProcess_GenSmoothNormals);
            break;
        case AssimpStep::EXPORT_OBJ: {
            Assimp::Exporter exporter;
            if (exporter.Export(scene, "obj", outputObj) != aiReturn_SUCCESS) {
                // Only marks the failure for countScene, which then leaves ok unset; the importer
                // still owns the scene.
                scene = nullptr;
            }
            break;
        }
    }
    result.seconds = secondsSince(start);
    countScene(scene, result);
    return result;
}

CaseResult readWithFastObj(const std::string& path) {
    CaseResult result;
    const Clock::time_point start = Clock::now();
    fastObjMesh* mesh = fast_obj_read(path.c_str());
    result.seconds = secondsSince(start);
    if (mesh == nullptr) {
        return result;
    }
    result.triangles = mesh->face_count;
    result.vertices = mesh->position_count - 1;  // fast_obj puts a dummy position first
    result.ok = true;
    fast_obj_destroy(mesh);
    return result;
}

CaseResult readWithRapidObj(const std::string& path) {
    CaseResult result;
    const Clock::time_point start = Clock::now();
    const rapidobj::Result parsed = rapidobj::ParseFile(path);
    result.seconds = secondsSince(start);
    if (parsed.error) {
        return result;
    }
    for (const rapidobj::Shape& shape : parsed.shapes) {
        result.triangles += static_cast<long long>(shape.mesh.num_face_vertices.size());
    }
    result.vertices = static_cast<long long>(parsed.attributes.positions.size() / 3);
    result.ok = true;
    return result;
}
