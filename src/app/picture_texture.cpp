// Textures whose sides are powers of two with a picture in their lower-left part.
#include "app/picture_texture.h"

namespace {

int powerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size) {
        power *= 2;
    }
    return power;
}

void allocate(PictureTexture& texture, int width, int height) {
    texture.textureWidth = powerOfTwoAtLeast(width);
    texture.textureHeight = powerOfTwoAtLeast(height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texture.textureWidth, texture.textureHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
}

}  // namespace

float PictureTexture::sShare() const {
    return static_cast<float>(pictureWidth) / static_cast<float>(textureWidth);
}

float PictureTexture::tShare() const {
    return static_cast<float>(pictureHeight) / static_cast<float>(textureHeight);
}

void bindPictureTexture(PictureTexture& texture, int pictureWidth, int pictureHeight) {
    if (texture.name == 0) {
        glGenTextures(1, &texture.name);
    }
    glBindTexture(GL_TEXTURE_2D, texture.name);
    if (pictureWidth > texture.textureWidth || pictureHeight > texture.textureHeight) {
        allocate(texture, pictureWidth, pictureHeight);
    }
    texture.pictureWidth = pictureWidth;
    texture.pictureHeight = pictureHeight;
}

void copyScreenToPictureTexture(PictureTexture& texture, int x, int y, int width, int height) {
    bindPictureTexture(texture, width, height);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}
