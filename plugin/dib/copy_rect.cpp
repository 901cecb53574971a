/*
 * Reads both pictures' layouts and hands the rectangle to the engine's CopyRect as pixel pointers
 * with their layouts.
 */
#include "engine/pictures/rectangles.h"
#include "plugin/dib/rect24.h"

namespace morvex {

std::int32_t CopyRect24(PackedImage* dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                        const PackedImage* src, std::int32_t sx, std::int32_t sy)
{
    DibLayout d, s;
    if (dst == nullptr || src == nullptr || !ReadDibLayout(dst, &d) || !ReadDibLayout(src, &s)) return 0;
    // pixel_offset leads to the first stored row, which is the bottom one unless top_down is set.
    CopyRect({dst + d.pixel_offset, PixelLayout(d)}, dx, dy, w, h, {src + s.pixel_offset, PixelLayout(s)}, sx, sy);
    return 1;
}

}  // namespace morvex
