// Checkerboards: bands of cells in a brick pattern, every cell revealing the
// to-picture from its start towards its end at the same fraction p of its own
// length. Cell boundaries are computed once per frame; the loops only copy.
//
// Grid values Round(n x L x c) form the integer product n x L exactly and
// multiply its double value by c, the double nearest to 1/6, 1/12, 0.1 or
// 0.2. Reveal boundaries are fraction first: Round((end - start) x p).
#include <algorithm>

#include "effects/effects.h"
#include "effects/row_span.h"

namespace morvex {

namespace {

constexpr double kSixth = 1.0 / 6.0;     // 0.16666666666666666
constexpr double kTwelfth = 1.0 / 12.0;  // 0.08333333333333333
constexpr double kTenth = 0.1;
constexpr double kFifth = 0.2;

std::int32_t GridValue(std::int64_t n, std::int64_t length, double c)
{
    return Round(static_cast<double>(n * length) * c);
}

// Reveal boundary and end of every cell of one set, clipped to 0 .. length.
// Cells show the from-picture from `reveal` up to `end`.
struct CellSet {
    int count = 0;
    std::int64_t reveal[7] = {};
    std::int64_t end[7] = {};
};

// Plain cells: `cells` equal parts, the last ending at the edge.
CellSet PlainCells(int cells, std::int64_t length, double part, double p)
{
    CellSet set;
    set.count = cells;
    std::int64_t start = 0;
    for (int i = 0; i < cells; ++i) {
        const std::int64_t end = i + 1 < cells ? GridValue(i + 1, length, part) : length;
        set.reveal[i] = start + RoundFractionFirst(end - start, p);
        set.end[i] = end;
        start = end;
    }
    return set;
}

// Staggered cells: shifted by half a cell, the first starting half outside
// the frame and the last ending half outside it. All reveal boundaries are
// computed on the unclipped cells, then the outer two are clipped.
CellSet StaggeredCells(int cells, std::int64_t length, double half_part, double p)
{
    CellSet set;
    set.count = cells;
    std::int64_t start = -GridValue(1, length, half_part);
    for (int j = 0; j < cells; ++j) {
        const std::int64_t end = GridValue(2 * j + 1, length, half_part);
        set.reveal[j] = start + RoundFractionFirst(end - start, p);
        set.end[j] = end;
        start = end;
    }
    set.reveal[0] = std::max<std::int64_t>(set.reveal[0], 0);
    set.reveal[cells - 1] = std::min(set.reveal[cells - 1], length);
    set.end[cells - 1] = length;
    return set;
}

}  // namespace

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
