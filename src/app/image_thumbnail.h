// Decodes a JPEG or PNG photograph into a small RGB picture for drawing: JPEG through
// libjpeg-turbo's scaled decoding, PNG through libpng, then an average over each target pixel's
// footprint down to the size asked for. No OpenGL here.
#pragma once

#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // three bytes a pixel, rows from the top
};

// Reads the file (JPEG or PNG, told apart by their first bytes) into image, no more than maxSide
// pixels on its long side and keeping its aspect. On failure image stays as it was and error
// says why, naming the file.
bool readImageThumbnail(const std::string& path, int maxSide, RgbImage& image, std::string& error);

// The picture averaged down to fit maxSide on its long side; a picture that fits stays as it is.
RgbImage shrinkToFit(const RgbImage& image, int maxSide);
