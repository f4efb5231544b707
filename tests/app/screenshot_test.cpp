// The screenshot files: the next free name among those already in the folder, a PNG that reads
// back upright with the same pixels, no file ever overwritten, and a failure that says why.
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Reads a PNG as RGB rows from the top down; empty when it cannot.
std::vector<unsigned char> readPng(const std::string& path, int& width, int& height) {
    png_image image;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On failure width and height keep the caller's values, so callers set them to 0 beforehand.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    // The format must be set before PNG_IMAGE_SIZE, which computes the bytes from it: 3 by 2
    // pixels in RGB take 3 * 2 * 3 = 18. The row stride of 0 passed below means tightly packed
    // rows from the top down.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(ScreenshotTest, NextNameIsTheFirstFreeNumber) {
    struct Row {
        const char* name;
        std::vector<std::string> existing;
        const char* next;
    };
    const Row rows[] = {
        {"empty folder", {}, "camview-0001.png"},
        {"first taken", {"camview-0001.png"}, "camview-0002.png"},
        {"a gap is filled",
         {"camview-0001.png", "camview-0002.png", "camview-0004.png"},
         "camview-0003.png"},
        {"only a later one taken", {"camview-0002.png"}, "camview-0001.png"},
        {"other names do not count",
         {"camview-1.png", "camview-0001.jpg", "camview-0001.png.tmp", "Camview-0001.png"},
         "camview-0001.png"},
        {"a folder of that name counts", {"camview-0001.png/inside"}, "camview-0002.png"},
    };
    for (const Row& row : rows) {
        // Each row gets its own folder, since names left by an earlier row would change which
        // number is free.
        TempFolder folder;
        for (const std::string& name : row.existing) {
            // Only the names matter here, so the content is arbitrary. The name with a slash puts
            // a file inside a folder called camview-0001.png, so that the number is taken by
            // something other than a file.
            folder.write(name, "x");
        }
        EXPECT_EQ(nextScreenshotName(folder.path("")), row.next) << row.name;
    }
}

TEST(ScreenshotTest, PngReadsBackUprightWithTheSamePixels) {
    // 3 by 2 pixels, bottom row first as OpenGL reads them: red, green, blue at the bottom and
    // white, grey, black at the top.
    const std::vector<unsigned char> bottomUp = {255, 0,   0,   0,   255, 0,   0, 0, 255,
                                                 255, 255, 255, 128, 128, 128, 0, 0, 0};
    TempFolder folder;
    const std::string path = folder.path("shot.png");
    std::string error;
    // OpenGL's bottom-up rows go in as they are, so the turn to PNG's top-down order has to happen
    // inside writePng.
    ASSERT_TRUE(writePng(path, 3, 2, bottomUp.data(), error)) << error;

    int width = 0;
    int height = 0;
    const std::vector<unsigned char> topDown = readPng(path, width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Only the rows change places: bytes 9 to 17 of the input come first, then bytes 0 to 8. The
    // pixels within a row keep their order, so a mirrored picture would fail as well.
    const std::vector<unsigned char> expected = {255, 255, 255, 128, 128, 128, 0, 0, 0,
                                                 255, 0,   0,   0,   255, 0,   0, 0, 255};
    EXPECT_EQ(topDown, expected);
}

TEST(ScreenshotTest, SavingTakesTheNextNameAndLeavesExistingFilesAlone) {
    // The folder is shared by both saves on purpose: the second one must find 0001 and 0002 taken
    // and go on to 0003.
    TempFolder folder;
    const std::string existing = folder.write("camview-0001.png", "not a picture");
    const unsigned char pixel[3] = {10, 20, 30};
    struct Row {
        const char* name;
        const char* saved;
    };
    const Row rows[] = {{"first save", "camview-0002.png"}, {"second save", "camview-0003.png"}};
    for (const Row& row : rows) {
        std::string name;
        std::string error;
        ASSERT_TRUE(saveScreenshot(folder.path(""), 1, 1, pixel, name, error)) << row.name << error;
        EXPECT_EQ(name, row.saved) << row.name;
        int width = 0;
        int height = 0;
        // The reported name has no folder in it, so it is joined to the folder again before
        // reading. A picture that cannot be read comes back empty and fails the comparison.
        EXPECT_EQ(readPng(folder.path(name), width, height),
                  std::vector<unsigned char>(pixel, pixel + 3))
            << row.name;
    }
    // The file that held the first number is read back whole, after both saves, to show that its
    // content was not touched.
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a picture");
}

TEST(ScreenshotTest, AFailedWriteSaysWhyAndLeavesNoFile) {
    TempFolder folder;
    const unsigned char pixel[3] = {0, 0, 0};
    struct Row {
        const char* name;
        std::string folder;
        const char* reason;
    };
    // The reasons are the system's texts for the two errors: opening a file in a folder that does
    // not exist, and opening one below a plain file.
    const Row rows[] = {
        {"missing folder", folder.path("missing"), "No such file or directory"},
        {"folder is a file", folder.write("plain", "x"), "Not a directory"},
    };
    for (const Row& row : rows) {
        std::string name;
        std::string error;
        EXPECT_FALSE(saveScreenshot(row.folder, 1, 1, pixel, name, error)) << row.name;
        // The message must name the file that was tried. Nothing is found in a folder that cannot
        // be listed, so that is the first number.
        EXPECT_NE(error.find("camview-0001.png"), std::string::npos) << row.name << ": " << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.name << ": " << error;
        EXPECT_TRUE(name.empty()) << row.name;
    }

    std::string error;
    // The argument is evaluated first, so taken.png exists by the time writePng runs. writePng
    // must refuse such a path by itself, without relying on the search for a free name.
    EXPECT_FALSE(writePng(folder.write("taken.png", "x"), 1, 1, pixel, error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
}

}  // namespace
