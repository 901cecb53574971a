// Random bars: one-pixel bars (stored rows or columns) that each switch from
// the from-picture to the to-picture once, at a frame fixed by a
// pseudo-random sequence restarted at 0 for every frame (bar_random.h). A
// bar keeps the from-picture while its value is at most T, and T falls as a
// grows, so a bar once switched stays switched and frames can be painted in
// any order. The executors draw the values, one per bar in order.
#include "engine/geometries/bar_random.h"
#include "engine/geometries/geometries.h"

namespace morvex {

// Stored rows in storage order, the first stored row (the bottom row of a
// bottom-up picture) taking the first value; a kept row is the whole stored
// row, padding included.
void RandomBarsH(const FrameArgs& f, FrameDescription* d)
{
    d->kind = FrameDescription::kStoredRowBars;
    d->bars = {WhichPicture::kFrom, BarThreshold(f.a, f.b)};
}

// Columns left to right; a kept column is pixel x of every row.
void RandomBarsV(const FrameArgs& f, FrameDescription* d)
{
    d->kind = FrameDescription::kColumnBars;
    d->bars = {WhichPicture::kFrom, BarThreshold(f.a, f.b)};
}

}  // namespace morvex
