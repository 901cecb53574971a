// Checkerboards: bands of cells in a brick pattern, every cell revealing the
// to-picture from its start towards its end at the same fraction p of its own
// length. CheckerboardH cuts 10 row bands along x, CheckerboardV 12 column
// bands along y: the same construction turned by a right angle. Cell
// boundaries are computed once per frame (checkerboard_cells.h); each cell
// of each band is then one rectangle copy of the from-picture, from its
// reveal boundary to its end.
#include "engine/geometries/checkerboard_cells.h"
#include "engine/geometries/geometries.h"

namespace morvex {

namespace {

struct BrickPattern {
    bool row_bands;      // bands of rows (cells cut along x), else of columns
    int bands;           // odd bands (k = 1, 3, ...) use the plain cells, even ones the staggered
    double band_part;    // a band ends at Round(k x length x band_part)
    int plain_cells;     // equal parts of the cut axis
    double plain_part;
    int staggered_cells; // shifted by half a cell
    double half_part;
};

void Checkerboard(const FrameArgs& f, const BrickPattern& pattern, FrameDescription* d)
{
    const std::int64_t band_axis = pattern.row_bands ? f.height : f.width;
    const std::int64_t cut_axis = pattern.row_bands ? f.width : f.height;
    const double p = FrameFraction(f.a, f.b);
    const CellSet plain = PlainCells(pattern.plain_cells, cut_axis, pattern.plain_part, p);
    const CellSet staggered = StaggeredCells(pattern.staggered_cells, cut_axis, pattern.half_part, p);

    std::int64_t band_start = 0;
    for (int k = 1; k <= pattern.bands; ++k) {
        const std::int64_t band_end = GridValue(k, band_axis, pattern.band_part);
        if (band_end <= band_start) continue;  // empty band: the start stays
        const CellSet& cells = (k % 2 == 1) ? plain : staggered;
        for (int i = 0; i < cells.count; ++i) {
            // The from-picture in place: along the cut axis the cell's
            // reveal boundary to its end, along the other the band.
            const std::int64_t c0 = cells.reveal[i], c1 = cells.end[i];
            const auto x = static_cast<std::int32_t>(pattern.row_bands ? c0 : band_start);
            const auto y = static_cast<std::int32_t>(pattern.row_bands ? band_start : c0);
            const auto w = static_cast<std::int32_t>(pattern.row_bands ? c1 - c0 : band_end - band_start);
            const auto h = static_cast<std::int32_t>(pattern.row_bands ? band_end - band_start : c1 - c0);
            d->Add({WhichPicture::kFrom, x, y, w, h, x, y});
        }
        band_start = band_end;
    }
}

}  // namespace

void CheckerboardH(const FrameArgs& f, FrameDescription* d)
{
    Checkerboard(f, {true, 10, kTenth, 6, kSixth, 7, kTwelfth}, d);
}

void CheckerboardV(const FrameArgs& f, FrameDescription* d)
{
    Checkerboard(f, {false, 12, kTwelfth, 5, kFifth, 6, kTenth}, d);
}

}  // namespace morvex
