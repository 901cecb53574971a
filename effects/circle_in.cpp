// Circle in: the from-picture stays inside a centred circle whose diameter
// shrinks from the diagonal towards zero. One square root and one block copy
// per row. Products are 64-bit: a diagonal above 46,340 pixels would
// overflow the 32-bit g x g.
#include <algorithm>
#include <cmath>

#include "effects/effects.h"
#include "effects/row_span.h"

namespace morvex {

std::int32_t CircleIn(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const std::int64_t w = g.width, h = g.height;
    const double diagonal = std::sqrt(ToDouble(w * w + h * h));
    // Diagonal times (b - a), then divided by b + 1.
    const std::int64_t diameter =
        Round(diagonal * ToDouble(b - a) / (ToDouble(b) + 1.0));
    const std::int64_t r2 = (diameter * diameter) >> 2;
    const std::int64_t half_diameter = diameter >> 1;
    const std::int64_t half_w = w >> 1, half_h = h >> 1;

    const std::int64_t first = std::max<std::int64_t>(half_h - half_diameter, 0);
    const std::int64_t last = std::min<std::int64_t>(half_h + half_diameter, h);
    for (std::int64_t y = first; y < last; ++y) {
        const std::int64_t o = y - half_h;  // -half_diameter .. half_diameter - 1
        // Chord length, truncated (no 0.5 added).
        const std::int64_t chord = TruncateToInt64(2.0 * std::sqrt(ToDouble(r2 - o * o)));
        const std::int64_t start = std::max<std::int64_t>(half_w - (chord >> 1), 0);
        // The chord is cut at the right edge; a chord starting left of the
        // frame is taken from column 0 with its full length.
        const std::int64_t count = std::min(w - start, chord);
        CopyRowSpan(canvas, from, g, y, start, start + count);
    }
    return 1;
}

}  // namespace morvex
