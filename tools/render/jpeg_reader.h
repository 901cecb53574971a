// JPEG reading through libjpeg-turbo, decoding each scanline straight into
// the picture's row in blue, green, red order.
#ifndef MORVEX_RENDER_JPEG_READER_H
#define MORVEX_RENDER_JPEG_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/packed_picture.h"

namespace morvex::render {

// Greyscale and colour JPEGs (baseline and progressive). Throws RenderError
// naming `name`.
PackedPicture ReadJpeg(const std::vector<std::uint8_t>& file, const std::string& name);

}  // namespace morvex::render

#endif
