// Diagonal wipes: the edge between the pictures is a staircase that moves
// one pixel per row, so it runs at 45 degrees whatever the aspect.
#include <algorithm>

#include "effects/geometries.h"

namespace morvex {

namespace {

// The frame's values in RowRuns::value.
enum { kPosition, kWidth, kHeight, kKeepsLeft, kFromTop };

// Row j of the mode's order (from the top row down, or from the bottom up)
// keeps from-pixels 0 .. min(n - j, W) - 1 while n - j > 0 (the left
// corners), or max(n - j, 0) .. W - 1 while n - j < W (the right ones).
void DiagonalRun(const RowRuns& r, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    const std::int64_t w = r.value[kWidth], h = r.value[kHeight];
    const std::int64_t j = r.value[kFromTop] != 0 ? y : h - 1 - y;
    const std::int64_t split = std::clamp<std::int64_t>(r.value[kPosition] - j, 0, w);
    *x0 = r.value[kKeepsLeft] != 0 ? 0 : split;
    *x1 = r.value[kKeepsLeft] != 0 ? split : w;
}

}  // namespace

void DiagonalWipe(const FrameArgs& f, std::int32_t corner_mode, FrameDescription* d)
{
    const bool keeps_left = corner_mode == kKeepLeftFromBottom || corner_mode == kKeepLeftFromTop;
    const bool from_top = corner_mode == kKeepLeftFromTop || corner_mode == kKeepRightFromTop;
    // The diagonal position, fraction first: the left corner shrinks with q,
    // the right one grows with p.
    const double fraction = keeps_left ? RemainFraction(f.a, f.b) : FrameFraction(f.a, f.b);
    const std::int64_t n = Round(fraction * ToDouble(std::int64_t{f.width} + f.height));
    d->kind = FrameDescription::kRowRuns;
    d->runs.run = RunsOfRows<DiagonalRun>;
    d->runs.value[kPosition] = n;
    d->runs.value[kWidth] = f.width;
    d->runs.value[kHeight] = f.height;
    d->runs.value[kKeepsLeft] = keeps_left;
    d->runs.value[kFromTop] = from_top;
}

void DiagonalWipeLeftDown(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, kKeepLeftFromBottom, d); }
void DiagonalWipeLeftUp(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, kKeepLeftFromTop, d); }
void DiagonalWipeRightDown(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, kKeepRightFromTop, d); }
void DiagonalWipeRightUp(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, kKeepRightFromBottom, d); }

}  // namespace morvex
