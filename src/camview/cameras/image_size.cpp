// Image sizes from PNG's IHDR chunk and from the frame header (SOFn) of a JPEG, found by
// skipping the segments before it.
#include "camview/cameras/image_size.h"

#include <array>
#include <fstream>

namespace camview::detail {

namespace {

// A JPEG's frame header sits after its metadata segments, which may hold large thumbnails.
constexpr std::streamoff JPEG_HEADER_LIMIT = std::streamoff{1} << 24;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k) {
        value = (value << 8) | bytes[k];
    }
    return value;
}

bool readBytes(std::ifstream& file, unsigned char* bytes, std::streamsize count) {
    file.read(reinterpret_cast<char*>(bytes), count);
    return file.gcount() == count;
}

// SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool isFrameHeader(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readJpegSize(std::ifstream& file, std::uint32_t& width, std::uint32_t& height) {
    std::array<unsigned char, 7> bytes{};
    while (file.tellg() < JPEG_HEADER_LIMIT) {
        if (!readBytes(file, bytes.data(), 2) || bytes[0] != 0xFF) {
            return false;
        }
        const unsigned char marker = bytes[1];
        // Fill bytes and the markers that stand alone, without a length.
        if (marker == 0xFF) {
            file.seekg(-1, std::ios::cur);
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (!readBytes(file, bytes.data(), 2)) {
            return false;
        }
        const std::uint32_t length = bigEndian(bytes.data(), 2);
        if (length < 2) {
            return false;
        }
        if (isFrameHeader(marker)) {
            // Precision, then the height and the width.
            if (!readBytes(file, bytes.data(), 5)) {
                return false;
            }
            height = bigEndian(bytes.data() + 1, 2);
            width = bigEndian(bytes.data() + 3, 2);
            return width != 0 && height != 0;
        }
        file.seekg(length - 2, std::ios::cur);
    }
    return false;
}

bool readPngSize(std::ifstream& file, std::uint32_t& width, std::uint32_t& height) {
    // After the signature: the IHDR chunk's length and type, then the width and the height.
    std::array<unsigned char, 16> bytes{};
    if (!readBytes(file, bytes.data(), 16) ||
        std::string(reinterpret_cast<const char*>(bytes.data()) + 4, 4) != "IHDR") {
        return false;
    }
    width = bigEndian(bytes.data() + 8, 4);
    height = bigEndian(bytes.data() + 12, 4);
    return width != 0 && height != 0;
}

}  // namespace

bool readImageSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 8> signature{};
    if (!file || !readBytes(file, signature.data(), 2)) {
        return false;
    }
    if (signature[0] == 0xFF && signature[1] == 0xD8) {
        return readJpegSize(file, width, height);
    }
    const std::array<unsigned char, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (signature[0] != png[0] || signature[1] != png[1] ||
        !readBytes(file, signature.data() + 2, 6) || signature != png) {
        return false;
    }
    return readPngSize(file, width, height);
}

}  // namespace camview::detail
