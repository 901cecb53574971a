// Circle in: the from-picture stays inside a centred circle whose diameter
// shrinks from the diagonal towards zero. One square root per row, for the
// chord. Products are 64-bit: a diagonal above 46,340 pixels would overflow
// the 32-bit g x g.
#include <algorithm>
#include <cmath>

#include "engine/geometries/geometries.h"

namespace morvex {

namespace {

struct Circle {
    std::int64_t width, half_width, half_height;
    std::int64_t radius_squared;    // (g x g) >> 2
    std::int64_t first_row, end_row;  // rows the circle touches, within the picture
};

// Rows first .. end - 1 keep the chord of the from-picture; the others none.
void CircleChord(const Circle& c, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    *x0 = *x1 = 0;
    if (y < c.first_row || y >= c.end_row) return;
    const std::int64_t o = y - c.half_height;  // -half_diameter .. half_diameter - 1
    // Chord length, truncated (no 0.5 added).
    const std::int64_t chord = TruncateToInt64(2.0 * std::sqrt(ToDouble(c.radius_squared - o * o)));
    const std::int64_t start = std::max<std::int64_t>(c.half_width - (chord >> 1), 0);
    // The chord is cut at the right edge; a chord starting left of the
    // frame is taken from column 0 with its full length.
    *x0 = start;
    *x1 = start + std::min(c.width - start, chord);
}

}  // namespace

void CircleIn(const FrameArgs& f, FrameDescription* d)
{
    const std::int64_t w = f.width, h = f.height;
    const double diagonal = std::sqrt(ToDouble(w * w + h * h));
    // Diagonal times (b - a), then divided by b + 1.
    const std::int64_t diameter = Round(diagonal * ToDouble(f.b - f.a) / (ToDouble(f.b) + 1.0));
    const std::int64_t half_diameter = diameter >> 1;
    const std::int64_t half_h = h >> 1;
    d->kind = FrameDescription::kRowRuns;
    d->runs = RowRuns::Of<Circle, CircleChord>(
        WhichPicture::kFrom, {w, w >> 1, half_h, (diameter * diameter) >> 2,
                              std::max<std::int64_t>(half_h - half_diameter, 0),
                              std::min<std::int64_t>(half_h + half_diameter, h)});
}

}  // namespace morvex
