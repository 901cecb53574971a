// What a DIB frame holds outside the rows the engine paints: a copy canvas
// starts as the whole packed from-picture, a blank one as its header alone.
#ifndef MORVEX_PLUGIN_DIB_PACKED_CANVAS_H
#define MORVEX_PLUGIN_DIB_PACKED_CANVAS_H

#include "plugin/dib/packed_image.h"

namespace morvex {

// Copies the whole packed from-picture, DibSize(from) bytes, into the canvas.
void PrepareCopyCanvas(PackedImage* canvas, const PackedImage* from);

// Copies the from-picture's header, its first biSize bytes, into the
// canvas. Masks, colour table and row padding keep what the buffer held;
// the rows' white and the to-picture over it are the engine's, painted
// only when the from-picture can be drawn.
void PrepareBlankCanvas(PackedImage* canvas, const PackedImage* from);

}  // namespace morvex

#endif
