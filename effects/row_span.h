// Copying a run of pixels of one picture row between two pictures of the
// same geometry, for the effects that address rows themselves.
#ifndef MORVEX_EFFECTS_ROW_SPAN_H
#define MORVEX_EFFECTS_ROW_SPAN_H

#include <cstring>

#include "image/packed_image.h"

namespace morvex {

// Copies pixels x0 .. x1 - 1 of picture row y from `from` to the canvas;
// nothing when x1 <= x0. Callers keep 0 <= x0, x1 <= W and 0 <= y < H.
inline void CopyRowSpan(PackedImage* canvas, const PackedImage* from, const Geometry24& g,
                        std::int64_t y, std::int64_t x0, std::int64_t x1)
{
    if (x1 <= x0) return;
    const std::uint64_t row = RowOffset(g, y);
    std::memcpy(canvas + row + 3 * x0, from + row + 3 * x0, static_cast<std::size_t>(3 * (x1 - x0)));
}

}  // namespace morvex

#endif
