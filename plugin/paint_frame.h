// A frame on packed DIBs, as the exports paint it: each picture's header read
// once into a layout, the DIB bytes the engine does not own (header, masks or
// colour table, the gap before the rows) prepared here, the rows painted by
// the engine.
#ifndef MORVEX_PLUGIN_PAINT_FRAME_H
#define MORVEX_PLUGIN_PAINT_FRAME_H

#include <cstdint>

#include "engine/catalogue/transition_catalogue.h"
#include "engine/paint_transition.h"
#include "plugin/dib/packed_image.h"

namespace morvex {

// The first half of a DIB frame: reads the pictures' headers and prepares
// the canvas's bytes before its rows (a copy canvas everything before the
// rows, a blank one the header alone). True with the pictures whose rows
// the engine paints; false when the pictures cannot be drawn (a copy canvas
// needs both drawable, a blank one the from-picture), the buffer then
// holding what the entry's refused-frame column says (the copied
// from-picture, its header, or nothing).
bool PrepareFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                  FramePictures* pictures);

// Paints frame a of b (0 <= a < b <= entry.max_frames) of the entry's
// transition onto the canvas, a buffer of DibSize(from) bytes: PrepareFrame,
// then the engine's rows. Nonzero on success, 0 for a refused frame.
std::int32_t PaintFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b);

}  // namespace morvex

#endif
