// Checkerboards: bands of cells in a brick pattern, every cell revealing the
// to-picture from its start towards its end at the same fraction p of its own
// length. Cell boundaries are computed once per frame (checkerboard_cells.h);
// each cell of each band is then one rectangle copy of the from-picture from
// its reveal boundary to its end.
#include <algorithm>

#include "effects/checkerboard_cells.h"
#include "effects/geometries.h"

namespace morvex {

namespace {

// Copies the from-picture in place: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
void AddFromRect(FrameDescription* d, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1)
{
    d->Add({RectCopy::kFrom, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
            static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0), static_cast<std::int32_t>(x0),
            static_cast<std::int32_t>(y0)});
}

}  // namespace

// 10 row bands, cut along x: odd bands 6 plain cells, even bands 7 staggered.
void CheckerboardH(const FrameArgs& f, FrameDescription* d)
{
    const double p = FrameFraction(f.a, f.b);
    const CellSet plain = PlainCells(6, f.width, kSixth, p);
    const CellSet staggered = StaggeredCells(7, f.width, kTwelfth, p);

    std::int64_t band_start = 0;
    for (int k = 1; k <= 10; ++k) {
        const std::int64_t band_end = GridValue(k, f.height, kTenth);
        if (band_end <= band_start) continue;  // empty band: the start stays
        const CellSet& cells = (k % 2 == 1) ? plain : staggered;
        for (int i = 0; i < cells.count; ++i) AddFromRect(d, cells.reveal[i], cells.end[i], band_start, band_end);
        band_start = band_end;
    }
}

// 12 column bands, cut along y: odd bands 5 plain cells, even bands 6
// staggered.
void CheckerboardV(const FrameArgs& f, FrameDescription* d)
{
    const double p = FrameFraction(f.a, f.b);
    const CellSet plain = PlainCells(5, f.height, kFifth, p);
    const CellSet staggered = StaggeredCells(6, f.height, kTenth, p);

    std::int64_t band_start = 0;
    for (int k = 1; k <= 12; ++k) {
        const std::int64_t band_end = GridValue(f.width, k, kTwelfth);
        const CellSet& cells = (k % 2 == 1) ? plain : staggered;
        for (int i = 0; i < cells.count; ++i) AddFromRect(d, band_start, band_end, cells.reveal[i], cells.end[i]);
        band_start = std::max(band_start, band_end);
    }
}

}  // namespace morvex
