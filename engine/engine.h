// The engine's one entry for every front end: a frame of a transition from
// two pictures described once by their layouts (pictures/picture_layout.h)
// into a canvas, in 3- or 4-byte pixels, any stride, either storage order.
#ifndef MORVEX_ENGINE_ENGINE_H
#define MORVEX_ENGINE_ENGINE_H

#include <cstdint>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// Paints frame a of b (0 <= a < b <= the transition's frame limit) of transition `index`
// (0 <= index < kTransitionCount) from `from` and `to` into `canvas`, which has the from-picture's width, height and
// format. The to-picture may have another size (clipped as the DLL clips); front ends normally give the same size.
// 4-byte frames: colour bytes equal the DLL's frame of the same pictures, alpha 255. Row padding (stride beyond
// width * pixel size) of a 4-byte canvas is left untouched. Returns false, writing nothing, for invalid arguments
// (index, a/b, null rows, layouts that disagree). The frame's arithmetic is set up here (floating_point_environment.h):
// the caller's floating-point state (rounding mode, exception masks, flushing of subnormals) changes no frame, and
// the caller gets it back as it was.
bool PaintPixels(int index, const SourcePicture& from, const SourcePicture& to, const TargetPicture& canvas,
                 std::uint32_t a, std::uint32_t b);

}  // namespace morvex

#endif
