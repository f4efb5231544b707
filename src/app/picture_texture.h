// Textures whose sides are powers of two, as OpenGL 1.1 wants, holding a picture in their
// lower-left part: the frame buffer's copies and the uploaded photographs alike.
#pragma once

#include <GL/gl.h>

struct PictureTexture {
    GLuint name = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;

    // The texture coordinates of the picture's far corner: the share of the texture it covers.
    float sShare() const;
    float tShare() const;
};

// Binds the texture for a picture of the given size: makes it on first use and allocates it
// again, filtered linearly and clamped, only when the picture outgrows it.
void bindPictureTexture(PictureTexture& texture, int pictureWidth, int pictureHeight);

// Copies the frame buffer's rectangle at (x, y) into the texture's lower-left part; the texture
// stays bound.
void copyScreenToPictureTexture(PictureTexture& texture, int x, int y, int width, int height);
