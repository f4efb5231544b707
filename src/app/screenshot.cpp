// Finds the next free screenshot name and writes PNG files with libpng's simplified interface,
// creating each file exclusively so that a file that appeared meanwhile is never overwritten.
#include "app/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr int FIRST_NUMBER = 1;
constexpr int LAST_NUMBER = 9999;

std::string screenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "camview-%04d.png", number);
    return name;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// Opens path for writing only when nothing of that name exists yet; taken tells whether that
// was why it failed.
FILE* createNewFile(const std::string& path, bool& taken, std::string& error) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    taken = descriptor < 0 && errno == EEXIST;
    if (descriptor < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        close(descriptor);
        std::remove(path.c_str());
    }
    return file;
}

// Writes the picture into the new file at path and closes it; a failed write removes it.
bool writePngFile(FILE* file, const std::string& path, int width, int height,
                  const unsigned char* rgbBottomUp, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride tells libpng that the first row in memory is the picture's bottom row.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    bool written = png_image_write_to_stdio(&image, file, 0, rgbBottomUp, stride, nullptr) != 0;
    if (!written) {
        error = path + ": " + image.message;
    }
    // Closing flushes the last bytes: a full disk may show only here.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = path + ": " + std::strerror(errno);
    }
    if (!written) {
        std::remove(path.c_str());
    }
    return written;
}

}  // namespace

std::string nextScreenshotName(const std::string& folder) {
    for (int number = FIRST_NUMBER; number <= LAST_NUMBER; ++number) {
        std::string name = screenshotName(number);
        std::error_code ignored;
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(inFolder(folder, name), ignored))) {
            return name;
        }
    }
    return "";
}

bool writePng(const std::string& path, int width, int height, const unsigned char* rgbBottomUp,
              std::string& error) {
    bool taken = false;
    FILE* file = createNewFile(path, taken, error);
    return file != nullptr && writePngFile(file, path, width, height, rgbBottomUp, error);
}

bool saveScreenshot(const std::string& folder, int width, int height,
                    const unsigned char* rgbBottomUp, std::string& savedName, std::string& error) {
    // Another program may take a name between the look and the write: then try the next one.
    for (int attempt = FIRST_NUMBER; attempt <= LAST_NUMBER; ++attempt) {
        const std::string name = nextScreenshotName(folder);
        if (name.empty()) {
            break;
        }
        const std::string path = inFolder(folder, name);
        bool taken = false;
        FILE* file = createNewFile(path, taken, error);
        if (file == nullptr) {
            if (taken) {
                continue;
            }
            return false;
        }
        if (!writePngFile(file, path, width, height, rgbBottomUp, error)) {
            return false;
        }
        savedName = name;
        return true;
    }
    error = "every name from camview-0001.png to camview-9999.png is taken in " + folder;
    return false;
}
