// Fast circle in: rows outside the circle are the to-picture's rows; a row
// inside is the to-picture, the chord of the from-picture, the to-picture.
// The chord is the plain routine's, one square root per row.
#include <algorithm>
#include <cmath>

#include "effects/fast/row_composer.h"

namespace morvex {

void FastCircleIn(const FastFrame& f)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const Geometry24& g = f.from_geometry;
    const std::int64_t w = g.width, h = g.height;
    const double diagonal = std::sqrt(ToDouble(w * w + h * h));
    const std::int64_t diameter =
        Round(diagonal * ToDouble(f.b - f.a) / (ToDouble(f.b) + 1.0));
    const std::int64_t r2 = (diameter * diameter) >> 2;
    const std::int64_t half_diameter = diameter >> 1;
    const std::int64_t half_w = w >> 1, half_h = h >> 1;
    const std::int64_t first = std::max<std::int64_t>(half_h - half_diameter, 0);
    const std::int64_t last = std::min<std::int64_t>(half_h + half_diameter, h);

    const std::size_t row_bytes = 3 * static_cast<std::size_t>(w);
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t y = StorageOrderRow(g, i);
        std::int64_t start = 0, end = 0;  // from-pixels start .. end - 1
        if (y >= first && y < last) {
            const std::int64_t o = y - half_h;
            const std::int64_t chord = TruncateToInt64(2.0 * std::sqrt(ToDouble(r2 - o * o)));
            start = std::max<std::int64_t>(half_w - (chord >> 1), 0);
            end = start + std::max<std::int64_t>(std::min(w - start, chord), 0);
        }
        PackedImage* dst = f.canvas + RowOffset(g, y);
        const PackedImage* from_row = f.from + RowOffset(g, y);
        const PackedImage* to_row = f.to + RowOffset(f.to_geometry, y);
        const auto x0 = 3 * static_cast<std::size_t>(start), x1 = 3 * static_cast<std::size_t>(end);
        std::memcpy(dst, to_row, x0);
        std::memcpy(dst + x0, from_row + x0, x1 - x0);
        std::memcpy(dst + x1, to_row + x1, row_bytes - x1);
    }
}

}  // namespace morvex
