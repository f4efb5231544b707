// The writers of each format, and what they share: CameraData::write is the library's interface
// to them. Each checks that the set fits the format before it writes anything.
#pragma once

#include <cstdint>
#include <string>

#include "camview/cameras/camera_data.h"

namespace camview::detail {

// cameras.txt, images.txt and points3D.txt in folder, which is made when missing.
bool writeColmapText(const CameraSet& set, const std::string& folder, std::string& error);
// cameras.bin, images.bin and points3D.bin in folder, which is made when missing.
bool writeColmapBinary(const CameraSet& set, const std::string& folder, std::string& error);
// A transforms.json at path: camera-to-world matrices in OpenGL axes, image paths relative to
// the file's folder.
bool writeNerf(const CameraSet& set, const std::string& path, std::string& error);

// Whether every view names a camera of the set and every keypoint and track range lies within
// the set's arrays, as a read leaves them and a program that assigns a set must.
bool checkSetIndices(const CameraSet& set, std::string& error);
// What every COLMAP writer checks: sizes, parameter counts and ids that COLMAP can read back.
bool checkColmapSet(const CameraSet& set, std::string& error);
// Makes the folder (and its parents) when missing.
bool makeFolder(const std::string& folder, std::string& error);
// The content as the file at path, through the safe file writer: the file that was there stays
// until the new one is complete.
bool writeWholeFile(const std::string& path, const std::string& content, std::string& error);
// The shortest decimal that reads back as the same double, appended.
void appendNumber(std::string& text, double value);
// The integer in decimal, appended.
void appendInteger(std::string& text, std::uint64_t value);

}  // namespace camview::detail
