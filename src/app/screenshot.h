// Screenshots as PNG files under the next free name camview-0001.png, camview-0002.png, ... in
// a folder, never over an existing file. No OpenGL here: the caller hands over the pixels.
#pragma once

#include <string>

// The first of camview-0001.png to camview-9999.png that does not exist in folder; empty when
// all of them do.
std::string nextScreenshotName(const std::string& folder);

// Writes an RGB picture, 3 bytes a pixel, rows packed from the bottom row up (as OpenGL reads
// them), upright as a PNG file at path. The file must not exist yet. On failure returns false
// with the reason in error and leaves no file behind.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgbBottomUp,
              std::string& error);

// Writes the picture under the next free name in folder; returns that name (without the folder)
// in savedName, or false with the reason in error.
bool saveScreenshot(const std::string& folder, int width, int height,
                    const unsigned char* rgbBottomUp, std::string& savedName, std::string& error);
