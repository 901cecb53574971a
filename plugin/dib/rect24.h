// The two clipped rectangle primitives every effect is built from. They own
// all clipping: callers pass any rectangle and nothing outside either
// picture's pixel runs is read or written (row padding included).
#ifndef MORVEX_PLUGIN_DIB_RECT24_H
#define MORVEX_PLUGIN_DIB_RECT24_H

#include <cstdint>

#include "plugin/dib/packed_image.h"

namespace morvex {

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst.
// Returns 0 if either picture is missing or not drawable, else 1 (also when
// nothing is left after clipping).
std::int32_t CopyRect24(PackedImage* dst, std::int32_t dx, std::int32_t dy, std::int32_t w,
                        std::int32_t h, const PackedImage* src, std::int32_t sx, std::int32_t sy);

// Paints the clipped w x h rectangle at (x, y) with a 0x00BBGGRR colour.
// Returns 0 if the picture is missing or not drawable, else 1.
std::int32_t FillRect24(PackedImage* image, std::uint32_t color, std::int32_t x, std::int32_t y,
                        std::int32_t w, std::int32_t h);

}  // namespace morvex

#endif
