// The one way a frame is painted: from the catalogue row's canvas kind and
// geometry, by the plain or the fast executor.
#ifndef MORVEX_PLUGIN_PAINT_FRAME_H
#define MORVEX_PLUGIN_PAINT_FRAME_H

#include <cstdint>

#include "plugin/transition_catalogue.h"

namespace morvex {

// Which executor paints. The plug-in always asks for kFastWhereItApplies;
// the others let tests and the benchmark run each executor on its own.
enum class Executor {
    kFastWhereItApplies,  // fast when the pictures qualify, else plain
    kPlain,               // the plain executor, the definition
    kFastAsLargeFrame,    // as kFastWhereItApplies, writing the frame as one beyond the caches whatever its size
};

// Paints frame a of b (0 <= a < b <= row.max_frames) of the row's
// transition onto the canvas, a buffer of DibSize(from) bytes; nonzero on
// success, 0 when the pictures cannot be drawn:
//  - a copy canvas is prepared first, then the frame fails unless both
//    pictures are drawable (its copies of the to-picture would fail);
//  - with a blank canvas the frame fails before anything is written unless
//    the from-picture is drawable; a to-picture that is not leaves white.
// A from-picture without pixels stops after the canvas. Equal bytes from
// every executor.
std::int32_t PaintFrame(const TransitionEntry& row, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b,
                        Executor executor = Executor::kFastWhereItApplies);

}  // namespace morvex

#endif
