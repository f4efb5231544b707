// The photographs' thumbnail loader and their textures, one per drawn view.
#include "app/view_photos.h"

#include <GL/freeglut.h>

#include <string>
#include <thread>
#include <vector>

#include "app/thumbnail_loader.h"
#include "app/world_data.h"

namespace {

struct PhotoTexture {
    GLuint texture = 0;
    float s = 0;
    float t = 0;
};

ThumbnailLoader loader;
std::vector<PhotoTexture> textures;

int powerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size) {
        power *= 2;
    }
    return power;
}

// OpenGL 1.1 wants sides that are powers of two: the picture fills the lower corner of one.
void upload(int view, const RgbImage& image) {
    PhotoTexture& photo = textures[static_cast<std::size_t>(view)];
    const int width = powerOfTwoAtLeast(image.width);
    const int height = powerOfTwoAtLeast(image.height);
    glGenTextures(1, &photo.texture);
    glBindTexture(GL_TEXTURE_2D, photo.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    photo.s = static_cast<float>(image.width) / static_cast<float>(width);
    photo.t = static_cast<float>(image.height) / static_cast<float>(height);
}

}  // namespace

void startLoadingPhotos() {
    const std::vector<camview::View>& views = cameraData().getViews();
    const int stride = isTrajectory() ? trajectoryStride() : 1;
    std::vector<std::string> paths(views.size());
    for (std::size_t i = 0; i < views.size(); i += static_cast<std::size_t>(stride)) {
        if (views[i].imageFound) {
            paths[i] = views[i].image;
        }
    }
    textures.assign(views.size(), PhotoTexture());
    const unsigned int cores = std::thread::hardware_concurrency();
    loader.start(paths, cores > 1 ? static_cast<int>(cores) - 1 : 1);
}

void uploadDecodedPhotos() {
    loader.takeDecoded([](int view, const RgbImage& image) { upload(view, image); });
}

unsigned int photoTexture(int view, float& s, float& t) {
    if (view < 0 || static_cast<std::size_t>(view) >= textures.size()) {
        return 0;
    }
    const PhotoTexture& photo = textures[static_cast<std::size_t>(view)];
    s = photo.s;
    t = photo.t;
    return photo.texture;
}

int photosFinished() { return loader.finished(); }
int photosTotal() { return loader.total(); }
