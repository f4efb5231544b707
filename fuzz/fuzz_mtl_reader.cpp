// Fuzzes the MTL reader on a library's text, directly and as the library an OBJ file names: both
// give the materials a plain reference reader gives, names never hold a separator, and a face after
// "usemtl" of the first material is bound to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "camview/model/obj_model.h"
#include "camview/text/tokenizer.h"
#include "model_checks.h"
#include "reference_reader.h"

namespace {

bool hasSeparator(const std::string& name) {
    return name.find_first_of(std::string(DEFAULT_DELIMITERS)) != std::string::npos;
}

size_t countOccurrences(std::string_view text, std::string_view word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ObjModel direct;
    direct.readMtlText(text);
    const std::vector<ObjMaterial>& materials = direct.getMaterials();
    fuzz::require(
        fuzz::sameMaterials(materials, fuzz::readReferenceMtl(std::string(text)).materials));
    fuzz::require(materials.size() <= countOccurrences(text, "newmtl"));
    for (const ObjMaterial& material : materials) {
        fuzz::require(!hasSeparator(material.name) && !hasSeparator(material.textureName));
    }

    const std::string& folder = fuzz::temporaryFolder();
    fuzz::writeFile(folder + "input.mtl", data, size);
    const std::string objPath = folder + "input.obj";
    std::string obj = "mtllib some/folder/input.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // A name holding a NUL byte cannot be written into OBJ text, which refuses NUL bytes; the
    // faces then keep the default material.
    const bool nameFitsObjText =
        !materials.empty() && materials[0].name.find('\0') == std::string::npos;
    // The blank after the name keeps a name that ends in a backslash from continuing the line.
    if (nameFitsObjText) {
        obj += "usemtl " + materials[0].name + " \n";
    }
    obj += "f 1 2 3\n";
    ObjModel named;
    fuzz::require(named.readText(obj, objPath.c_str()));
    fuzz::require(named.getMaterials().size() == materials.size());
    for (size_t m = 0; m < materials.size(); ++m) {
        fuzz::require(fuzz::sameMaterial(named.getMaterials()[m], materials[m]));
    }
    fuzz::require(named.getGroupCount() == 1);
    if (nameFitsObjText && !materials[0].name.empty()) {
        fuzz::require(named.getGroups()[0].materialName == materials[0].name);
        fuzz::require(fuzz::sameMaterial(named.getMaterial(0), materials[0]));
    } else {
        fuzz::require(named.getMaterial(0).name == "ObjModel_default_material");
    }
    return 0;
}
