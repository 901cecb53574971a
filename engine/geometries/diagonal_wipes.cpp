// Diagonal wipes: the edge between the pictures is a staircase that moves
// one pixel per row, so it runs at 45 degrees whatever the aspect.
#include <algorithm>

#include "engine/geometries/geometries.h"

namespace morvex {

namespace {

// Where the from-picture stays: in a left-hand corner that it retreats into,
// or right of an edge the to-picture grows out of, counting rows from the
// top or from the bottom.
enum class DiagonalCorner {
    kKeepLeftFromBottom,  // from-picture retreats into the bottom-left corner
    kKeepLeftFromTop,     // ... into the top-left corner
    kKeepRightFromTop,    // to-picture spreads from the top-left corner
    kKeepRightFromBottom, // ... from the bottom-left corner
};

struct DiagonalEdge {
    std::int64_t position;  // n, the diagonal position
    std::int64_t width, height;
    bool keeps_left;        // the from-picture keeps the row's left part
    bool from_top;          // row j of the order is picture row j
};

// Row j of the mode's order (from the top row down, or from the bottom up)
// keeps from-pixels 0 .. min(n - j, W) - 1 while n - j > 0 (the left
// corners), or max(n - j, 0) .. W - 1 while n - j < W (the right ones).
void DiagonalRun(const DiagonalEdge& e, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    const std::int64_t j = e.from_top ? y : e.height - 1 - y;
    const std::int64_t split = std::clamp<std::int64_t>(e.position - j, 0, e.width);
    *x0 = e.keeps_left ? 0 : split;
    *x1 = e.keeps_left ? split : e.width;
}

void DiagonalWipe(const FrameArgs& f, DiagonalCorner corner, FrameDescription* d)
{
    const bool keeps_left = corner == DiagonalCorner::kKeepLeftFromBottom || corner == DiagonalCorner::kKeepLeftFromTop;
    const bool from_top = corner == DiagonalCorner::kKeepLeftFromTop || corner == DiagonalCorner::kKeepRightFromTop;
    // The diagonal position, fraction first: the left corner shrinks with q,
    // the right one grows with p.
    const double fraction = keeps_left ? RemainFraction(f.a, f.b) : FrameFraction(f.a, f.b);
    const std::int64_t n = Round(fraction * ToDouble(std::int64_t{f.width} + f.height));
    d->kind = FrameDescription::kRowRuns;
    d->runs = RowRuns::Of<DiagonalEdge, DiagonalRun>(WhichPicture::kFrom,
                                                     {n, f.width, f.height, keeps_left, from_top});
}

}  // namespace

void DiagonalWipeLeftDown(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, DiagonalCorner::kKeepLeftFromBottom, d); }
void DiagonalWipeLeftUp(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, DiagonalCorner::kKeepLeftFromTop, d); }
void DiagonalWipeRightDown(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, DiagonalCorner::kKeepRightFromTop, d); }
void DiagonalWipeRightUp(const FrameArgs& f, FrameDescription* d) { DiagonalWipe(f, DiagonalCorner::kKeepRightFromBottom, d); }

}  // namespace morvex
