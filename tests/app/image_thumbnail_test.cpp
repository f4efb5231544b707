// Thumbnails of photographs: JPEG through scaled decoding and PNG through libpng, averaged down
// to at most the size asked for; files that are not pictures, or broken ones, fail with a
// message that names them. The loader decodes a list on worker threads.
#include "app/image_thumbnail.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/thumbnail_loader.h"
#include "support/temp_folder.h"

namespace {

// A picture whose left half is red and right half blue.
std::vector<unsigned char> halves(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = x < width / 2 ? 200 : 0;
            p[1] = 0;
            p[2] = x < width / 2 ? 0 : 200;
        }
    }
    return pixels;
}

std::string writePng(const TempFolder& folder, const std::string& name, int width, int height) {
    std::string path = folder.path(name);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    const std::vector<unsigned char> pixels = halves(width, height);
    EXPECT_NE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
    return path;
}

std::string writeJpeg(const TempFolder& folder, const std::string& name, int width, int height) {
    std::string path = folder.path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> pixels = halves(width, height);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

void expectHalves(const RgbImage& image, int tolerance, const std::string& what) {
    const auto at = [&](int x, int y) {
        return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
    };
    const unsigned char* left = at(image.width / 4, image.height / 2);
    const unsigned char* right = at(3 * image.width / 4, image.height / 2);
    EXPECT_NEAR(left[0], 200, tolerance) << what;
    EXPECT_NEAR(left[2], 0, tolerance) << what;
    EXPECT_NEAR(right[0], 0, tolerance) << what;
    EXPECT_NEAR(right[2], 200, tolerance) << what;
}

TEST(ImageThumbnailTest, DecodesToTheLongSideAskedForKeepingTheAspect) {
    TempFolder folder;
    const struct {
        std::string path;
        int width, height;  // of the thumbnail
        int tolerance;
    } rows[] = {
        {writeJpeg(folder, "wide.jpg", 1919, 1079), 256, 144, 12},
        {writeJpeg(folder, "tall.jpg", 300, 700), 110, 256, 12},
        {writeJpeg(folder, "small.jpg", 120, 80), 120, 80, 12},
        {writePng(folder, "wide.png", 1000, 500), 256, 128, 0},
        {writePng(folder, "small.png", 64, 32), 64, 32, 0},
    };
    for (const auto& row : rows) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(readImageThumbnail(row.path, 256, image, error)) << error;
        EXPECT_EQ(image.width, row.width) << row.path;
        EXPECT_EQ(image.height, row.height) << row.path;
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(row.width) * row.height * 3);
        expectHalves(image, row.tolerance, row.path);
    }
}

TEST(ImageThumbnailTest, AFileThatIsNoPictureFailsNamingItAndChangesNothing) {
    TempFolder folder;
    const std::string jpeg = writeJpeg(folder, "whole.jpg", 64, 64);
    std::string bytes;
    {
        std::FILE* file = std::fopen(jpeg.c_str(), "rb");
        char buffer[4096];
        bytes.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    const std::string png = writePng(folder, "whole.png", 64, 64);
    std::string pngBytes;
    {
        std::FILE* file = std::fopen(png.c_str(), "rb");
        char buffer[4096];
        pngBytes.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    const struct {
        std::string path;
        const char* message;
    } rows[] = {
        {folder.path("missing.jpg"), "cannot read "},
        {folder.write("text.jpg", "not a picture"), "cannot decode "},
        {folder.write("empty.png", ""), "cannot decode "},
        {folder.write("cut.jpg", bytes.substr(0, 200)), "cannot decode "},
        {folder.write("cut.png", pngBytes.substr(0, 60)), "cannot decode "},
    };
    for (const auto& row : rows) {
        RgbImage image;
        image.width = 7;
        std::string error;
        EXPECT_FALSE(readImageThumbnail(row.path, 256, image, error)) << row.path;
        EXPECT_EQ(error.rfind(std::string(row.message) + row.path, 0), 0u) << error;
        EXPECT_EQ(image.width, 7) << row.path;
    }
}

TEST(ThumbnailLoaderTest, DecodesEveryPictureOnWorkersAndDeliversEachOnce) {
    TempFolder folder;
    ThumbnailLoader loader;
    loader.start({writeJpeg(folder, "a.jpg", 512, 256), folder.path("missing.jpg"),
                  writePng(folder, "b.png", 100, 50), ""},
                 2);
    EXPECT_EQ(loader.total(), 4);
    std::vector<int> delivered;
    for (int attempt = 0; attempt < 1000 && loader.finished() < loader.total(); ++attempt) {
        loader.takeDecoded([&](int index, const RgbImage&) { delivered.push_back(index); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(loader.finished(), 4);
    loader.takeDecoded([&](int index, const RgbImage& image) {
        delivered.push_back(index);
        EXPECT_LE(std::max(image.width, image.height), THUMBNAIL_SIDE);
    });
    loader.takeDecoded([&](int index, const RgbImage&) { delivered.push_back(index); });
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<int>{0, 2}));
    EXPECT_EQ(loader.failure(0), "");
    EXPECT_EQ(loader.failure(1).rfind("cannot read " + folder.path("missing.jpg"), 0), 0u);
}

}  // namespace
