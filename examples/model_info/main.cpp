// Reads the OBJ file named on the command line and prints its triangle count and bounding box.
#include <camview/math/vector.h>
#include <camview/model/obj_model.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: model_info FILE.obj\n";
        return 2;
    }
    ObjModel model;
    if (!model.read(argv[1])) {
        std::cerr << model.getErrorMessage() << '\n';
        return 1;
    }
    const Vector3 size = model.getBoundingBoxMax() - model.getBoundingBoxMin();
    std::cout << "triangles: " << model.getTriangleCount() << '\n'
              << "bounding box: " << model.boundingBoxToString() << '\n'
              << "size: " << size.x << " x " << size.y << " x " << size.z << '\n';
    return 0;
}
