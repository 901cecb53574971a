// JPEG frames, through libvips (libjpeg-turbo underneath).
#ifndef MORVEX_RENDER_JPEG_WRITER_H
#define MORVEX_RENDER_JPEG_WRITER_H

#include "tools/render/output/atomic_output.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// JPEG's limit per side.
constexpr int kJpegMaxSide = 65535;

// Writes `picture` to `out` as a baseline JPEG of `quality` (1 to 100).
// Throws RenderError naming the output.
void WriteJpeg(const PackedPicture& picture, int quality, AtomicFile& out);

}  // namespace morvex::render

#endif
