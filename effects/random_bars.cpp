// Random bars: one-pixel bars (stored rows or columns) that each switch from
// the from-picture to the to-picture once, at a frame fixed by a
// pseudo-random sequence restarted at 0 for every frame. A bar keeps the
// from-picture while its value is at most T, and T falls as a grows, so a
// bar once switched stays switched and frames can be painted in any order.
#include <cstring>

#include "effects/bar_random.h"
#include "effects/effects.h"

namespace morvex {

std::int32_t RandomBarsH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                         std::uint32_t a, std::uint32_t b)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const std::int64_t threshold = BarThreshold(a, b);
    BarRandom random;
    // Storage order: the first stored row (the bottom row of a bottom-up
    // picture) takes the first value. Whole stored rows, padding included.
    for (std::int64_t k = 0; k < g.height; ++k) {
        const std::uint64_t row = StoredRowOffset(g, k);
        if (random.Draw() <= threshold)
            std::memcpy(canvas + row, from + row, static_cast<std::size_t>(g.stride));
    }
    return 1;
}

std::int32_t RandomBarsV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                         std::uint32_t a, std::uint32_t b)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const std::int64_t threshold = BarThreshold(a, b);
    BarRandom random;
    for (std::int64_t x = 0; x < g.width; ++x) {
        if (random.Draw() > threshold) continue;
        for (std::int64_t k = 0; k < g.height; ++k) {
            const std::uint64_t at =
                StoredRowOffset(g, k) + 3 * static_cast<std::uint64_t>(x);
            std::memcpy(canvas + at, from + at, 3);
        }
    }
    return 1;
}

}  // namespace morvex
