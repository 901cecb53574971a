// The clipping of a rectangle copy between two pictures, as one pure
// function: the rectangle primitives (rectangles.h) use it to copy and to
// fill, and the fast executor to know which canvas pixels a copy covers
// without copying.
#ifndef MORVEX_ENGINE_PICTURES_COPY_CLIP_H
#define MORVEX_ENGINE_PICTURES_COPY_CLIP_H

#include <algorithm>
#include <cstdint>

namespace morvex {

// A copy after clipping: w x h pixels from (sx, sy) of the source to
// (dx, dy) of the destination, all inside both pictures.
struct ClippedCopy {
    std::int64_t dx, dy, w, h, sx, sy;
};

// Clips the copy of the w x h rectangle at (sx, sy) of a source of
// src_w x src_h pixels to (dx, dy) of a destination of dst_w x dst_h.
// Returns false when nothing is left to copy.
//
// The extent is clipped to the source's size first, then shifted for a
// negative destination offset, so dx = -5, w = 100 on a 40-wide source
// copies 35 columns. Then it is clipped to the source once more, so that no
// read leaves the source's pixel rows: a negative source offset moves the
// destination by the same amount, and the extent stops where the source
// does. For pictures of equal size this second step never changes anything.
// 64-bit throughout: negating INT32_MIN offsets must not overflow.
inline bool ClipCopy(std::int64_t dx, std::int64_t dy, std::int64_t w, std::int64_t h, std::int64_t sx,
                     std::int64_t sy, std::int64_t src_w, std::int64_t src_h, std::int64_t dst_w,
                     std::int64_t dst_h, ClippedCopy* out)
{
    w = std::min(w, src_w);
    h = std::min(h, src_h);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, dst_w - dx);
    h = std::min(h, dst_h - dy);
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, src_w - sx);
    h = std::min(h, src_h - sy);
    if (w <= 0 || h <= 0 || dx >= dst_w || dy >= dst_h || sx >= src_w || sy >= src_h) return false;
    *out = {dx, dy, w, h, sx, sy};
    return true;
}

}  // namespace morvex

#endif
