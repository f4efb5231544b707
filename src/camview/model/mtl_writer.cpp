// The MTL library of a saved model: one "newmtl" entry per material, in the model's order.
#include <string_view>

#include "camview/model/model_writer.h"
#include "camview/model/number_format.h"
#include "camview/model/obj_model.h"
#include "camview/model/safe_file_writer.h"

using namespace camview::detail;

namespace {

// "<keyword> a b c" and a newline for the first count components.
void writeValueLine(SafeFileWriter& file, std::string_view keyword, const float* values,
                    int count) {
    file.write(keyword);
    char* cursor = file.room(3 * (FLOAT_TEXT_MAX + 1) + 1);
    for (int i = 0; i < count; ++i) {
        *cursor++ = ' ';
        cursor = formatFloat(cursor, values[i]);
    }
    *cursor++ = '\n';
    file.extend(cursor);
}

void writeMaterial(SafeFileWriter& file, const ObjMaterial& material) {
    writeNameLine(file, "newmtl", material.name);
    writeValueLine(file, "Ka", material.ambient, 3);
    writeValueLine(file, "Kd", material.diffuse, 3);
    writeValueLine(file, "Ks", material.specular, 3);
    writeValueLine(file, "Ns", &material.shininess, 1);
    // The opacity, which a "d" line gives all three colours alike, only where it is not the
    // default: a library of opaque materials reads as it always has.
    if (material.diffuse[3] != 1.0f) {
        writeValueLine(file, "d", &material.diffuse[3], 1);
    }
    if (!material.textureName.empty()) {
        writeNameLine(file, "map_Kd", material.textureName);
    }
    file.write("\n");
}

}  // namespace

void camview::detail::writeMtlText(const ObjModel& model, std::string_view generated,
                                   SafeFileWriter& file) {
    file.write(generated);
    file.write("# Material Count: ");
    char* cursor = formatInteger(file.room(INTEGER_TEXT_MAX), model.getMaterials().size());
    file.extend(cursor);
    file.write("\n\n");
    for (const ObjMaterial& material : model.getMaterials()) {
        writeMaterial(file, material);
    }
}
