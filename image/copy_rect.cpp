#include <algorithm>
#include <cstring>

#include "image/rect24.h"

namespace morvex {

std::int32_t CopyRect24(PackedImage* dst, std::int32_t dx_in, std::int32_t dy_in,
                        std::int32_t w_in, std::int32_t h_in, const PackedImage* src,
                        std::int32_t sx_in, std::int32_t sy_in)
{
    Geometry24 d, s;
    if (dst == nullptr || src == nullptr || !ReadGeometry24(dst, &d) || !ReadGeometry24(src, &s))
        return 0;
    // 64-bit throughout: negating INT32_MIN offsets must not overflow.
    std::int64_t dx = dx_in, dy = dy_in, sx = sx_in, sy = sy_in;
    // The extent is clipped to the source's size first, then shifted for a
    // negative destination offset, so dx = -5, w = 100 on a 40-wide source
    // copies 35 columns.
    std::int64_t w = std::min<std::int64_t>(w_in, s.width);
    std::int64_t h = std::min<std::int64_t>(h_in, s.height);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min<std::int64_t>(w, d.width - dx);
    h = std::min<std::int64_t>(h, d.height - dy);
    // Clip to the source as well, so no read leaves its pixel rows: a
    // negative source offset moves the destination by the same amount, and
    // the extent stops where the source does. For equal sizes this never
    // changes anything.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min<std::int64_t>(w, s.width - sx);
    h = std::min<std::int64_t>(h, s.height - sy);
    if (w <= 0 || h <= 0 || dx >= d.width || dy >= d.height || sx >= s.width || sy >= s.height)
        return 1;
    const std::size_t bytes = static_cast<std::size_t>(3 * w);
    for (std::int64_t i = 0; i < h; ++i) {
        std::memcpy(PictureRow(dst, d, dy + i) + 3 * dx, PictureRow(src, s, sy + i) + 3 * sx, bytes);
    }
    return 1;
}

}  // namespace morvex
