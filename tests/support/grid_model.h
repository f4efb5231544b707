// A large model made at test time: a square grid of quads in the plane z = 0.
#pragma once

#include <string>

// An OBJ text of n by n quads, each cut into two triangles: about 60 bytes a quad. Before the
// positions come the lines of header, such as "mtllib" and "usemtl" lines.
inline std::string gridObjText(int n, const std::string& header = "") {
    std::string text = header;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int corner = y * (n + 1) + x + 1;
            text += "f " + std::to_string(corner) + " " + std::to_string(corner + 1) + " " +
                    std::to_string(corner + n + 2) + " " + std::to_string(corner + n + 1) + "\n";
        }
    }
    return text;
}
