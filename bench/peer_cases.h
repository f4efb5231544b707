// The peers the model is measured against: tinyobjloader's, fast_obj's and rapidobj's readers,
// and Assimp's reader, its two post-processing steps for the model's merging and smoothing, and
// its OBJ exporter.
#pragma once

#include <string>

#include "isolated_run.h"

CaseResult readWithTinyObjLoader(const std::string& path);
CaseResult readWithAssimp(const std::string& path);
// fast_obj (one thread) and rapidobj (every core): the two fastest readers of the field, which
// keep every corner as written instead of making one vertex per distinct corner.
CaseResult readWithFastObj(const std::string& path);
CaseResult readWithRapidObj(const std::string& path);

// The Assimp step alone, on the mesh its reader made of the file (one vertex per face corner).
enum class AssimpStep { JOIN_IDENTICAL_VERTICES, GEN_SMOOTH_NORMALS, EXPORT_OBJ };

// angleDegrees is the crease angle of GEN_SMOOTH_NORMALS; outputObj the file EXPORT_OBJ writes.
CaseResult runAssimpStep(const std::string& path, AssimpStep step, float angleDegrees,
                         const std::string& outputObj);
