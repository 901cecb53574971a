/*
 * Copies a clipped rectangle between two 24-bit pictures row by row; both layouts are read first,
 * so a refused picture returns 0 before any byte moves.
 */
#include <cstring>

#include "image/copy_clip.h"
#include "image/rect24.h"

namespace morvex {

std::int32_t CopyRect24(PackedImage* dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                        const PackedImage* src, std::int32_t sx, std::int32_t sy)
{
    Geometry24 d, s;
    if (dst == nullptr || src == nullptr || !ReadGeometry24(dst, &d) || !ReadGeometry24(src, &s))
        return 0;
    ClippedCopy c;
    if (!ClipCopy(dx, dy, w, h, sx, sy, s.width, s.height, d.width, d.height, &c)) return 1;
    const std::size_t bytes = static_cast<std::size_t>(3 * c.w);
    // memcpy forbids overlap, so a copy within one picture needs disjoint rectangles.
    for (std::int64_t i = 0; i < c.h; ++i)
        std::memcpy(PictureRow(dst, d, c.dy + i) + 3 * c.dx, PictureRow(src, s, c.sy + i) + 3 * c.sx, bytes);
    return 1;
}

}  // namespace morvex
