// Prints the triangle count of the OBJ file given, through the consumer's shared library.
#include <iostream>

int countTriangles(const char* path);

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::cout << countTriangles(argv[1]) << '\n';
}
