// The two ways a DIB frame starts, on packed pictures: a copy of the whole
// from-picture, or its header with the to-picture on white.
#ifndef MORVEX_PLUGIN_DIB_PACKED_CANVAS_H
#define MORVEX_PLUGIN_DIB_PACKED_CANVAS_H

#include "plugin/dib/packed_image.h"

namespace morvex {

// Copies the whole packed from-picture, DibSize(from) bytes, into the canvas.
void PrepareCopyCanvas(PackedImage* canvas, const PackedImage* from);

// Copies the from-picture's header (its first biSize bytes), paints the
// pixels white and copies the to-picture over them. Masks, colour table and
// row padding keep what the buffer held. A to-picture that cannot be drawn
// leaves the white.
void PrepareBlankCanvas(PackedImage* canvas, const PackedImage* from, const PackedImage* to);

}  // namespace morvex

#endif
