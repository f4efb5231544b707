// The pixel size of a JPEG or PNG image from its header, for formats that give no image size.
#pragma once

#include <cstdint>
#include <string>

namespace camview::detail {

// False when the file is neither a readable JPEG nor a PNG, or its header is cut short.
bool readImageSize(const std::string& path, std::uint32_t& width, std::uint32_t& height);

}  // namespace camview::detail
