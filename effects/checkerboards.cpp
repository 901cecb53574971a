// Checkerboards: bands of cells in a brick pattern, every cell revealing the
// to-picture from its start towards its end at the same fraction p of its own
// length. Cell boundaries are computed once per frame (checkerboard_cells.h);
// the loops only copy.
#include <algorithm>

#include "effects/checkerboard_cells.h"
#include "effects/effects.h"
#include "effects/row_span.h"

namespace morvex {

std::int32_t CheckerboardH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                           std::uint32_t a, std::uint32_t b)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const double p = FrameFraction(a, b);
    const CellSet plain = PlainCells(6, g.width, kSixth, p);
    const CellSet staggered = StaggeredCells(7, g.width, kTwelfth, p);

    std::int64_t band_start = 0;
    for (int k = 1; k <= 10; ++k) {
        const std::int64_t band_end = GridValue(k, g.height, kTenth);
        if (band_end <= band_start) continue;  // empty band: the start stays
        const CellSet& cells = (k % 2 == 1) ? plain : staggered;
        for (std::int64_t y = band_start; y < band_end; ++y)
            for (int i = 0; i < cells.count; ++i)
                CopyRowSpan(canvas, from, g, y, cells.reveal[i], cells.end[i]);
        band_start = band_end;
    }
    return 1;
}

std::int32_t CheckerboardV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                           std::uint32_t a, std::uint32_t b)
{
    Geometry24 g;
    if (!ReadGeometry24(from, &g)) return 0;
    PrepareBlankCanvas(canvas, from, to);
    if (!HasPixels(g)) return 1;

    const double p = FrameFraction(a, b);
    const CellSet plain = PlainCells(5, g.height, kFifth, p);
    const CellSet staggered = StaggeredCells(6, g.height, kTenth, p);

    std::int64_t band_start = 0;
    for (int k = 1; k <= 12; ++k) {
        const std::int64_t band_end = GridValue(g.width, k, kTwelfth);
        const CellSet& cells = (k % 2 == 1) ? plain : staggered;
        for (int i = 0; i < cells.count; ++i)
            for (std::int64_t y = cells.reveal[i]; y < cells.end[i]; ++y)
                CopyRowSpan(canvas, from, g, y, band_start, band_end);
        band_start = std::max(band_start, band_end);
    }
    return 1;
}

}  // namespace morvex
