// The scene model's drawing from its interleaved array, with one texture object per material
// whose diffuse texture loaded.
#include "app/scene_model_drawing.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/image_thumbnail.h"
#include "app/world_data.h"
#include "camview/text/printable_text.h"

namespace {

// Textures are averaged down to this side at most: enough for a scene seen whole.
constexpr int TEXTURE_SIDE = 1024;
constexpr int STRIDE_WITH_NORMALS = 24;
constexpr int STRIDE_WITH_NORMALS_AND_TEXCOORDS = 32;

// One texture name per material, 0 where it has none or it did not load.
std::vector<GLuint> materialTextures;

GLuint uploadTexture(const RgbImage& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL 1.1 wants sides that are powers of two; GLU scales the picture to them.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void drawGroup(const ObjModel& model, int group, bool textured) {
    const ObjGroup& g = model.getGroups()[static_cast<std::size_t>(group)];
    const int material = model.getMaterialIndex(g.materialName);
    const GLuint texture =
        textured && material >= 0 ? materialTextures[static_cast<std::size_t>(material)] : 0;
    if (texture != 0) {
        // The texture's colour is lit: white reflectance under it.
        glColor4f(1, 1, 1, model.getMaterial(group).diffuse[3]);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glColor4fv(model.getMaterial(group).diffuse);
        glDisable(GL_TEXTURE_2D);
    }
    glDrawElements(GL_TRIANGLES, model.getIndexCount(group), GL_UNSIGNED_INT,
                   model.getIndices(group));
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

}  // namespace

void loadSceneTextures() {
    const ObjModel& model = sceneModel();
    materialTextures.assign(model.getMaterials().size(), 0);
    for (std::size_t i = 0; i < model.getMaterials().size(); ++i) {
        const std::string& name = model.getMaterials()[i].textureName;
        if (name.empty()) {
            continue;
        }
        RgbImage image;
        std::string error;
        if (!readImageThumbnail(sceneFolder() + name, TEXTURE_SIDE, image, error)) {
            std::cerr << "camview: warning: " << camview::detail::printableText(error) << '\n';
            continue;
        }
        materialTextures[i] = uploadTexture(image);
    }
}

void drawSceneModel() {
    if (!hasSceneModel()) {
        return;
    }
    ObjModel& model = sceneModelForDrawing();
    const float* vertices = model.getInterleavedVertices();
    if (vertices == nullptr) {
        return;
    }
    const int stride = model.getInterleavedStride();
    const bool hasNormals =
        stride == STRIDE_WITH_NORMALS || stride == STRIDE_WITH_NORMALS_AND_TEXCOORDS;
    const bool hasTexCoords = stride == STRIDE_WITH_NORMALS_AND_TEXCOORDS;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    glEnable(GL_LIGHTING);
    // Scenes are rarely closed and consistently wound: both sides drawn and lit.
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, vertices);
    if (hasNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, vertices + 3);
    } else {
        glDisable(GL_LIGHTING);
    }
    if (hasTexCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, vertices + 6);
    }
    for (int g = 0; g < model.getGroupCount(); ++g) {
        drawGroup(model, g, hasTexCoords);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glPopAttrib();
}
