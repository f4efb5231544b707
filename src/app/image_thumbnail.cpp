// JPEG and PNG decoding for the photographs' thumbnails.
#include "app/image_thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace {

// A decoded picture larger than this (a quarter of a gigabyte of RGB) is refused rather than
// allocated: no photograph the viewer shows needs it.
constexpr unsigned long long MAX_DECODED_PIXELS = 1ull << 26;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the decoder with the library's message kept.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Warnings (a file cut short is padded with grey) are the decoder's business, not the terminal's.
void ignoreJpegMessage(j_common_ptr) {}

void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// The smallest of libjpeg's 1/1, 1/2, 1/4 and 1/8 scales that still gives at least maxSide on
// the long side, so that the average afterwards has whole pixels to work with.
unsigned int jpegScaleDenominator(unsigned int width, unsigned int height, int maxSide) {
    const unsigned int longSide = width > height ? width : height;
    unsigned int denominator = 1;
    while (denominator < 8 && longSide / (denominator * 2) >= static_cast<unsigned int>(maxSide)) {
        denominator *= 2;
    }
    return denominator;
}

// Only plain data lives in this function's frame, so the jump out of libjpeg skips no
// destructor; pixels is sized before the first scanline is read.
bool decodeJpeg(std::FILE* file, int maxSide, std::vector<unsigned char>& pixels, int& width,
                int& height, char* message) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.output_message = ignoreJpegMessage;
    if (setjmp(errors.jump) != 0) {
        std::strcpy(message, errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (static_cast<unsigned long long>(info.image_width) * info.image_height >
        MAX_DECODED_PIXELS * 64) {
        std::strcpy(message, "the picture is too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = jpegScaleDenominator(info.image_width, info.image_height, maxSide);
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool readJpeg(const std::string& path, int maxSide, RgbImage& image, std::string& error) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    RgbImage decoded;
    char message[JMSG_LENGTH_MAX] = "";
    if (!decodeJpeg(file.get(), maxSide, decoded.pixels, decoded.width, decoded.height, message)) {
        error = "cannot decode " + path + ": " + message;
        return false;
    }
    image = shrinkToFit(decoded, maxSide);
    return true;
}

bool readPng(const std::string& path, int maxSide, RgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "cannot decode " + path + ": " + png.message;
        return false;
    }
    if (static_cast<unsigned long long>(png.width) * png.height > MAX_DECODED_PIXELS) {
        png_image_free(&png);
        error = "cannot decode " + path + ": the picture is too large";
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage decoded;
    decoded.width = static_cast<int>(png.width);
    decoded.height = static_cast<int>(png.height);
    decoded.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image = shrinkToFit(decoded, maxSide);
    return true;
}

}  // namespace

bool readImageThumbnail(const std::string& path, int maxSide, RgbImage& image, std::string& error) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char signature[8] = {};
    const std::size_t length = std::fread(signature, 1, sizeof signature, file.get());
    if (length >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF) {
        return readJpeg(path, maxSide, image, error);
    }
    if (length == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0) {
        return readPng(path, maxSide, image, error);
    }
    error = "cannot decode " + path + ": neither a JPEG nor a PNG file";
    return false;
}

RgbImage shrinkToFit(const RgbImage& image, int maxSide) {
    const int longSide = image.width > image.height ? image.width : image.height;
    if (longSide <= maxSide || maxSide <= 0) {
        return image;
    }
    RgbImage small;
    // Rounded to the nearest pixel, at least one.
    const auto fit = [&](int side) {
        return std::max(1, static_cast<int>(
                               (static_cast<long long>(side) * maxSide + longSide / 2) / longSide));
    };
    small.width = fit(image.width);
    small.height = fit(image.height);
    small.pixels.resize(static_cast<std::size_t>(small.width) * small.height * 3);
    for (int y = 0; y < small.height; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * image.height / small.height);
        const int y1 = std::max(
            y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * image.height / small.height));
        for (int x = 0; x < small.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * image.width / small.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) *
                                                             image.width / small.width));
            unsigned long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const unsigned char* row =
                    image.pixels.data() + (static_cast<std::size_t>(sy) * image.width + x0) * 3;
                for (int sx = x0; sx < x1; ++sx, row += 3) {
                    sum[0] += row[0];
                    sum[1] += row[1];
                    sum[2] += row[2];
                }
            }
            const unsigned long count = static_cast<unsigned long>(y1 - y0) * (x1 - x0);
            unsigned char* out =
                small.pixels.data() + (static_cast<std::size_t>(y) * small.width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
            }
        }
    }
    return small;
}
