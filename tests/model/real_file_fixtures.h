// The smallest files that show how OBJ files written elsewhere mix corner forms, bind materials,
// lay out their lines and name their libraries: one per case, each an OBJ text with the files it
// names, for the tests of what the reader makes of them and of what a save keeps.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

struct RealFileFixture {
    const char* name;
    std::string obj;
    // Further files, by their path relative to the OBJ file's folder.
    std::vector<std::pair<std::string, std::string>> files;

    // Writes the OBJ file as name.obj, and its other files, into the folder; returns its path.
    std::string writeInto(const TempFolder& folder) const {
        for (const auto& [path, text] : files) {
            folder.write(path, text);
        }
        return folder.write(std::string(name) + ".obj", obj);
    }
};

// Two materials, red and blue, in m.mtl.
inline std::pair<std::string, std::string> redAndBlue(const std::string& path = "m.mtl") {
    return {path, "newmtl red\nKd 1 0 0\nd 0.5\nnewmtl blue\nKd 0 0 1\nmap_Kd blue.png\n"};
}

// A unit square of two triangles, as four "v" lines.
const char* const SQUARE_LINES = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";

inline const std::vector<RealFileFixture>& realFileFixtures() {
    static const std::vector<RealFileFixture> fixtures = {
        {"texcoords_on_some_faces",
         std::string(SQUARE_LINES) + "vt .25 .25\nvt .5 .5\nvt .75 .75\nf 1 2 3\nf 2/1 4/2 3/3\n",
         {}},
        {"corner_forms_mixed_in_a_face",
         std::string(SQUARE_LINES) + "vn 0 0 1\nvn 0 0 -1\nf 1//1 2 3\nf 2//2 4//2 3//2\n",
         {}},
        {"texture_seam",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\nf 2/1 5/2 6/3 3/4\n",
         {}},
        {"triangle_without_area", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 4\n", {}},
        {"material_after_a_face",
         std::string("mtllib m.mtl\n") + SQUARE_LINES + "f 1 2 3\nusemtl red\nf 2 4 3\n",
         {redAndBlue()}},
        {"unknown_material",
         std::string("mtllib m.mtl\n") + SQUARE_LINES +
             "usemtl red\nf 1 2 3\nusemtl nosuch\nf 2 4 3\n",
         {redAndBlue()}},
        {"material_into_new_groups",
         std::string("mtllib m.mtl\n") + SQUARE_LINES + "usemtl blue\ng a\nf 1 2 3\ng b\nf 2 4 3\n",
         {redAndBlue()}},
        {"tabs_between_fields",
         "mtllib\tm.mtl\n\tv\t0\t0\t0\nv\t1 0\t0\nv 0\t1\t0\nv\t1\t1\t0\nusemtl\tred\n"
         "f\t1\t2\t3\nf 2\t4 3\n",
         {redAndBlue()}},
        {"two_libraries",
         std::string("mtllib a.mtl b.mtl\n") + SQUARE_LINES +
             "usemtl red\nf 1 2 3\nusemtl green\nf 2 4 3\n",
         {{"a.mtl", "newmtl red\nKd 1 0 0\n"}, {"b.mtl", "newmtl green\nKd 0 1 0\n"}}},
        {"library_in_a_folder",
         std::string("mtllib materials/box.mtl\n") + SQUARE_LINES + "usemtl red\nf 1 2 4 3\n",
         {redAndBlue("materials/box.mtl")}},
    };
    return fixtures;
}
