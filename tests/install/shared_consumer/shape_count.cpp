// The one function of the consumer's shared library: the triangles of an OBJ file, read by camview.
#include "camview/model/obj_model.h"

__attribute__((visibility("default"))) int countTriangles(const char* path);

int countTriangles(const char* path) {
    ObjModel model;
    return model.read(path) ? model.getTriangleCount() : -1;
}
