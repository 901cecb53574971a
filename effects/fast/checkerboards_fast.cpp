// Fast checkerboards. The cells are the plain routine's, from the same
// functions (checkerboard_cells.h), once per frame; rows are then written
// once from a span plan per band of rows that look alike: for CheckerboardH
// one plan per row band, for CheckerboardV one plan per run of rows in which
// every column band is in the same state.
#include <algorithm>

#include "effects/checkerboard_cells.h"
#include "effects/fast/row_composer.h"

namespace morvex {

namespace {

// Whether position v lies in a from-part of the set.
bool ShowsFrom(const CellSet& set, std::int64_t v)
{
    for (int i = 0; i < set.count; ++i)
        if (set.reveal[i] <= v && v < set.end[i]) return true;
    return false;
}

}  // namespace

void FastCheckerboardH(const FastFrame& f)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const std::int64_t w = f.from_geometry.width, h = f.from_geometry.height;
    const double p = FrameFraction(f.a, f.b);
    const CellSet plain = PlainCells(6, w, kSixth, p);
    const CellSet staggered = StaggeredCells(7, w, kTwelfth, p);

    // The to-picture's row with the from-parts of one cell set laid over it.
    auto plan_for = [&](const CellSet& cells) {
        RowPlan plan = WholeRow(ToSpan(f, 0, w));
        for (int i = 0; i < cells.count; ++i) Overlay(&plan, FromSpan(f, cells.reveal[i], cells.end[i]), w);
        return plan;
    };
    const RowPlan plans[2] = {plan_for(staggered), plan_for(plain)};

    std::int64_t band_start = 0;
    for (int k = 1; k <= 10; ++k) {
        const std::int64_t band_end = std::min<std::int64_t>(GridValue(k, h, kTenth), h);
        if (band_end <= band_start) continue;  // empty band: the start stays
        EmitRows(f, plans[k % 2], band_start, band_end, Canvas::kBlank);
        band_start = band_end;
    }
    // Rows below the last band keep the to-picture.
    EmitRows(f, WholeRow(ToSpan(f, 0, w)), band_start, h, Canvas::kBlank);
}

void FastCheckerboardV(const FastFrame& f)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const std::int64_t w = f.from_geometry.width, h = f.from_geometry.height;
    const double p = FrameFraction(f.a, f.b);
    const CellSet plain = PlainCells(5, h, kFifth, p);
    const CellSet staggered = StaggeredCells(6, h, kTenth, p);

    // Column bands, as the plain routine forms them.
    std::int64_t band_x0[12], band_x1[12];
    std::int64_t band_start = 0;
    for (int k = 1; k <= 12; ++k) {
        const std::int64_t band_end = GridValue(w, k, kTwelfth);
        band_x0[k - 1] = band_start;
        band_x1[k - 1] = band_end;
        band_start = std::max(band_start, band_end);
    }

    // Rows at which a cell starts or ends its from-part: between two
    // consecutive cuts every row has the same plan.
    std::int64_t cuts[2 * (5 + 6) + 2];
    int cut_count = 0;
    cuts[cut_count++] = 0;
    cuts[cut_count++] = h;
    for (const CellSet* set : {&plain, &staggered})
        for (int i = 0; i < set->count; ++i) {
            cuts[cut_count++] = std::clamp<std::int64_t>(set->reveal[i], 0, h);
            cuts[cut_count++] = std::clamp<std::int64_t>(set->end[i], 0, h);
        }
    SortBounds(cuts, cut_count);

    for (int c = 0; c + 1 < cut_count; ++c) {
        const std::int64_t y0 = cuts[c], y1 = cuts[c + 1];
        if (y1 <= y0) continue;
        const bool from_in_odd = ShowsFrom(plain, y0);
        const bool from_in_even = ShowsFrom(staggered, y0);
        RowPlan plan = WholeRow(ToSpan(f, 0, w));
        for (int k = 1; k <= 12; ++k)
            if (k % 2 == 1 ? from_in_odd : from_in_even)
                Overlay(&plan, FromSpan(f, band_x0[k - 1], band_x1[k - 1]), w);
        EmitRows(f, plan, y0, y1, Canvas::kBlank);
    }
}

}  // namespace morvex
