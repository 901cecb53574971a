// Diagonal wipes: the edge between the pictures is a staircase that moves
// one pixel per row, so it runs at 45 degrees whatever the aspect.
#include <algorithm>

#include "effects/effects.h"
#include "effects/row_span.h"

namespace morvex {

std::int32_t DiagonalWipe(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                          std::uint32_t a, std::uint32_t b, std::int32_t corner_mode)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const std::int64_t w = g.width, h = g.height;
    const bool keeps_left = corner_mode == kKeepLeftFromBottom || corner_mode == kKeepLeftFromTop;
    const bool from_top = corner_mode == kKeepLeftFromTop || corner_mode == kKeepRightFromTop;
    // The diagonal position, fraction first: the left corner shrinks with q,
    // the right one grows with p.
    const double fraction = keeps_left ? RemainFraction(a, b) : FrameFraction(a, b);
    const std::int64_t n = Round(fraction * ToDouble(w + h));
    // Row j of the mode's order: from the top row down, or from the bottom up.
    auto row_y = [&](std::int64_t j) { return from_top ? j : h - 1 - j; };

    if (keeps_left) {
        for (std::int64_t j = 0; n - j > 0 && j < h; ++j)
            CopyRowSpan(canvas, from, g, row_y(j), 0, std::min(n - j, w));
    } else {
        for (std::int64_t j = 0; j < h; ++j) {
            const std::int64_t k = n - j;
            if (k < w) CopyRowSpan(canvas, from, g, row_y(j), std::max<std::int64_t>(k, 0), w);
        }
    }
    return 1;
}

std::int32_t DiagonalWipeLeftDown(PackedImage* canvas, const PackedImage* from,
                                  const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    return DiagonalWipe(canvas, from, to, a, b, kKeepLeftFromBottom);
}

std::int32_t DiagonalWipeLeftUp(PackedImage* canvas, const PackedImage* from,
                                const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    return DiagonalWipe(canvas, from, to, a, b, kKeepLeftFromTop);
}

std::int32_t DiagonalWipeRightDown(PackedImage* canvas, const PackedImage* from,
                                   const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    return DiagonalWipe(canvas, from, to, a, b, kKeepRightFromTop);
}

std::int32_t DiagonalWipeRightUp(PackedImage* canvas, const PackedImage* from,
                                 const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    return DiagonalWipe(canvas, from, to, a, b, kKeepRightFromBottom);
}

}  // namespace morvex
