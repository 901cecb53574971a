// PNG reading and writing through libpng's simplified interface, straight
// between the file and the picture's rows (blue, green, red, in either
// storage order), with no intermediate copy.
#ifndef MORVEX_RENDER_PNG_CODEC_H
#define MORVEX_RENDER_PNG_CODEC_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/packed_picture.h"

namespace morvex::render {

// Any PNG colour type and depth; 16-bit channels are reduced to 8, and
// transparency is composited over white. Throws RenderError naming `name`.
PackedPicture ReadPng(const std::vector<std::uint8_t>& file, const std::string& name);

// Writes `picture` as an 8-bit RGB PNG to `out`. `fast` trades size for
// speed (large frames). Throws RenderError naming `name`.
void WritePng(const PackedPicture& picture, std::FILE* out, bool fast, const std::string& name);

}  // namespace morvex::render

#endif
