// Diamond out: a diamond of the to-picture grows from the centre.
#include <algorithm>

#include "engine/geometries/geometries.h"

namespace morvex {

namespace {

struct Diamond {
    std::int64_t width, half_width, half_height, radius;
};

// The half-width shrinks by one pixel per row away from half_height; below zero it counts as 0,
// giving an empty run. With width 10, height 8 and radius 5, row 2 has half 3 and runs from 2 to
// 8, end excluded.
void DiamondRow(const Diamond& d, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    const std::int64_t half = d.radius - (y > d.half_height ? y - d.half_height : d.half_height - y);
    *x0 = std::max<std::int64_t>(d.half_width - std::max<std::int64_t>(half, 0), 0);
    *x1 = std::min<std::int64_t>(d.half_width + std::max<std::int64_t>(half, 0), d.width);
}

}  // namespace

void DiamondOut(const FrameArgs& f, FrameDescription* d)
{
    const std::int64_t hw = f.width >> 1, hh = f.height >> 1;
    d->kind = FrameDescription::kRowRuns;
    // At fraction 1 the radius is hw + hh, so row 0, hh rows from the centre, still has a
    // half-width of hw.
    d->runs = RowRuns::Of<Diamond, DiamondRow>(WhichPicture::kTo,
                                               {f.width, hw, hh, RoundFractionFirst(hw + hh, FrameFraction(f.a, f.b))});
}

}  // namespace morvex
