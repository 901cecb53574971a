// A frame on packed DIBs, as the exports paint it: each picture's header read
// once into a layout, the DIB bytes the engine does not own (header, masks or
// colour table, the gap before the rows) prepared here, the rows painted by
// the engine.
#ifndef MORVEX_PLUGIN_PAINT_FRAME_H
#define MORVEX_PLUGIN_PAINT_FRAME_H

#include <cstdint>

#include "engine/catalogue/transition_catalogue.h"
#include "engine/executors/fast/fast_frame.h"
#include "engine/paint_transition.h"
#include "plugin/dib/packed_image.h"

namespace morvex {

// Paints frame a of b (0 <= a < b <= entry.max_frames) of the entry's
// transition onto the canvas, a buffer of DibSize(from) bytes; nonzero on
// success, 0 when the pictures cannot be drawn, leaving what the entry's
// refused-frame column says (the copied from-picture, its header, or
// nothing): a copy canvas needs both pictures drawable, a blank one the
// from-picture (a to-picture that cannot be drawn leaves white). Equal
// bytes from every executor.
std::int32_t PaintFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b,
                        Executor executor = Executor::kFastWhereItApplies);

// Whether PaintFrame gives these pictures to the fast executor: both
// drawable and uncompressed (compression 0), of the same non-empty size.
// Fills the frame it would paint when it does.
bool FastExecutorTakes(PackedImage* canvas, const PackedImage* from, const PackedImage* to, FastFrame* frame);

}  // namespace morvex

#endif
