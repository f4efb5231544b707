// The photographs' thumbnail loader and their textures, one per drawn view.
#include "app/view_photos.h"

#include <GL/freeglut.h>

#include <string>
#include <thread>
#include <vector>

#include "app/picture_texture.h"
#include "app/thumbnail_loader.h"
#include "app/world_data.h"

namespace {

ThumbnailLoader loader;
std::vector<PictureTexture> textures;

void upload(int view, const RgbImage& image) {
    PictureTexture& photo = textures[static_cast<std::size_t>(view)];
    bindPictureTexture(photo, image.width, image.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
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
    textures.assign(views.size(), PictureTexture());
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
    const PictureTexture& photo = textures[static_cast<std::size_t>(view)];
    if (photo.name == 0) {
        return 0;
    }
    s = photo.sShare();
    t = photo.tShare();
    return photo.name;
}

int photosFinished() { return loader.finished(); }
int photosTotal() { return loader.total(); }
