// The implementation of the fast_obj peer, compiled once for the benchmark.
#define FAST_OBJ_IMPLEMENTATION
#include "fast_obj.h"
