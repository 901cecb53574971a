// Writes a picture as a BMP file: the 14-byte file header, then the packed
// picture exactly as it is in memory (the plug-in's own frame bytes).
#ifndef MORVEX_RENDER_BMP_WRITER_H
#define MORVEX_RENDER_BMP_WRITER_H

#include "tools/render/output/atomic_output.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

void WriteBmp(const PackedPicture& picture, AtomicFile& out);

}  // namespace morvex::render

#endif
