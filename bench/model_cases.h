// Today's model cases that run inside the benchmark's own forked processes.
#pragma once

#include <string>

#include "isolated_run.h"

// ObjModel::read(path) with the model's thread count set to `threads` (0: every core); the
// digest is the model's.
CaseResult readWithObjModel(const std::string& path, int threads);

// The viewer's start-up analysis on a model already read (the read is not in the time, its
// memory is in the peak): the edges and the hard edges at 70 degrees.
CaseResult analyseEdges(const std::string& path);
