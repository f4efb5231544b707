// camview_photo_generator: writes the photographs of a generated COLMAP model for the thumbnail
// and drawing benchmarks: FOLDER/images/image_00000.jpg and on, as camview_colmap_generator
// names its images, each a different picture of gradients, stripes and fine noise (so that it
// compresses as a photograph does, not as a flat colour), JPEG quality 90.
//
//   camview_photo_generator FOLDER COUNT WIDTH HEIGHT
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Picture number `index` in RGB rows.
std::vector<unsigned char> makePicture(int index, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(index) * 2654435761u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = static_cast<int>(noise & 31) - 16;
            const int stripe = ((x + y + index * 7) / 40) % 2 == 0 ? 30 : 0;
            unsigned char* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            const int values[3] = {x * 255 / width + grain, y * 255 / height + stripe + grain,
                                   (index * 37) % 256 / 2 + stripe + grain};
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<unsigned char>(values[c] < 0     ? 0
                                                    : values[c] > 255 ? 255
                                                                      : values[c]);
            }
        }
    }
    return pixels;
}

bool writeJpeg(const std::string& path, const std::vector<unsigned char>& pixels, int width,
               int height) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(
            &pixels[static_cast<std::size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::ferror(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: camview_photo_generator FOLDER COUNT WIDTH HEIGHT\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/images";
    const int count = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    if (count < 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "camview_photo_generator: bad count or size\n");
        return 2;
    }
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/image_%05d.jpg", i);
        if (!writeJpeg(folder + name, makePicture(i, width, height), width, height)) {
            std::fprintf(stderr, "camview_photo_generator: cannot write %s%s\n", folder.c_str(),
                         name);
            return 1;
        }
    }
    return 0;
}
