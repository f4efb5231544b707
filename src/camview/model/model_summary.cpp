// The console summary of a model: counts, bounding box, groups and materials.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "camview/model/obj_model.h"

namespace {

// Reads four floats, so `colour` must point at no fewer; they are written in whatever number
// format `out` already has.
void printColour(std::ostream& out, const float* colour) {
    out << "(" << colour[0] << ", " << colour[1] << ", " << colour[2] << ", " << colour[3] << ")";
}

}  // namespace

// A model without vertices has no box: it prints as the zeros of a model that has read nothing,
// not as the extremes that its box keeps.
std::string ObjModel::boundingBoxToString() const {
    if (vertices.empty()) {
        return "(0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)";
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << "(" << minX << ", " << minY << ", " << minZ
         << ") - (" << maxX << ", " << maxY << ", " << maxZ << ")";
    return text.str();
}

void ObjModel::printSummary() const { printSummary(std::cout); }

// Labels are right-aligned so that the colons line up: 16 characters in the header and group
// blocks, 11 in the material blocks.
void ObjModel::printSummary(std::ostream& out) const {
    // The arrays are flat, so sizes are divided by the numbers per item: 12 vertex floats count as
    // 4 vertices, 12 texture floats as 6 pairs. The division drops a remainder, and empty arrays
    // give 0.
    out << "===== ObjModel =====\n"
        << "Triangle Count: " << indices.size() / 3 << "\n"
        << "   Index Count: " << indices.size() << "\n"
        << "  Bounding Box: " << boundingBoxToString() << "\n"
        << "   Group Count: " << groups.size() << "\n"
        << "Material Count: " << materials.size() << "\n"
        << "  Vertex Count: " << vertices.size() / 3 << "\n"
        << "  Normal Count: " << normals.size() / 3 << "\n"
        << "TexCoord Count: " << texCoords.size() / 2 << "\n"
        << std::flush;
    // Each block opens with its own blank line, so a model without groups leaves no gap here.
    for (size_t g = 0; g < groups.size(); ++g) {
        const ObjGroup& group = groups[g];
        out << "\n"
            << "[Group " << g << "]\n"
            << "    Group Name: " << group.name << "\n"
            << " Material Name: " << group.materialName << "\n"
            << "   Index Count: " << group.indexCount << "\n"
            << "  Index Offset: " << group.indexOffset << "\n"
            << std::flush;
    }
    for (size_t m = 0; m < materials.size(); ++m) {
        const ObjMaterial& material = materials[m];
        out << "\n"
            << "[Material " << m << "]\n"
            << "     Name: " << material.name << "\n"
            << "  Texture: " << material.textureName << "\n"
            << "  Ambient: ";
        // printColour writes to the stream itself and returns nothing, so the chain is broken off
        // around each colour to keep the output in order.
        printColour(out, material.ambient);
        out << "\n  Diffuse: ";
        printColour(out, material.diffuse);
        out << "\n Specular: ";
        printColour(out, material.specular);
        out << "\nShininess: " << material.shininess << "\n" << std::flush;
    }
    // Written even when there are no groups or materials, so the summary always ends in a blank
    // line.
    out << "\n" << std::flush;
}
