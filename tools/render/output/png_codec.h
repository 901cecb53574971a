// PNG writing through libpng's simplified interface, straight from the
// picture's rows (blue, green, red, in either storage order), with no
// intermediate copy.
#ifndef MORVEX_RENDER_PNG_CODEC_H
#define MORVEX_RENDER_PNG_CODEC_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// Writes `picture` as an 8-bit RGB PNG to `out`. `fast` trades size for
// speed (large frames). Throws RenderError naming `name`.
void WritePng(const PackedPicture& picture, std::FILE* out, bool fast, const std::string& name);

}  // namespace morvex::render

#endif
