// What a frame is, said once per transition and run by two executors.
//
// A transition's geometry (geometries.h) turns the frame's size and its
// fractions into a FrameDescription: rectangle copies laid over the canvas
// in order, one run of from-pixels per picture row, or random bars. The
// plain executor (plain_executor.cpp) carries it out with CopyRect24 over a
// prepared canvas, which is the definition of the frame; the fast executor
// (fast/fast_executor.cpp) writes each canvas row once and gives the same
// bytes. Neither computes any geometry of its own, so they can differ only
// in how they write, never in where.
#ifndef MORVEX_EFFECTS_FRAME_DESCRIPTION_H
#define MORVEX_EFFECTS_FRAME_DESCRIPTION_H

#include <cstdint>

#include "effects/frame_conventions.h"

namespace morvex {

// How the canvas starts (frame_conventions.h): a copy of the whole packed
// from-picture, or the from-picture's header with the to-picture on white.
enum class CanvasKind { kCopy, kBlank };

// What a geometry is computed from. W and H are the from-picture's (and so
// the canvas's); to_width is the to-picture's own width.
struct FrameArgs {
    std::int32_t width, height;
    std::int32_t to_width;
    std::uint32_t a, b;
};

// One CopyRect24 onto the canvas: the w x h rectangle at (sx, sy) of the
// source to (dx, dy), clipped as the primitive clips (image/copy_clip.h).
struct RectCopy {
    enum Source { kFrom, kTo } source;
    std::int32_t dx, dy, w, h, sx, sy;
};

// Picture rows y0 .. y0 + count - 1 keep from-pixels x0[i] .. x1[i] - 1
// (none when x1[i] <= x0[i]), with 0 <= x0[i] and x1[i] <= W. Rows come in
// batches, so that a frame costs one call per batch, not per row.
struct RowRuns;
using RowRunFn = void (*)(const RowRuns& runs, std::int64_t y0, int count, std::int64_t* x0, std::int64_t* x1);

// A run of the from-picture in every row, from a per-row formula and the
// values computed for the whole frame.
struct RowRuns {
    static constexpr int kBatchRows = 256;  // the most rows one call fills
    RowRunFn run;
    std::int64_t value[6];  // named by each geometry for its own formula
};

// The batch form of a per-row formula `Row(runs, y, &x0, &x1)`, for
// RowRuns::run; the formula is inlined into the batch loop.
template <void (*Row)(const RowRuns&, std::int64_t, std::int64_t*, std::int64_t*)>
void RunsOfRows(const RowRuns& runs, std::int64_t y0, int count, std::int64_t* x0, std::int64_t* x1)
{
    for (int i = 0; i < count; ++i) Row(runs, y0 + i, &x0[i], &x1[i]);
}

struct FrameDescription {
    enum Kind {
        kRectangles,      // `copies` in order, a later one over an earlier one
        kRowRuns,         // `runs`: one run of from-pixels per row
        kStoredRowBars,   // bars over stored rows, the whole stored row each
        kColumnBars,      // bars over columns
    } kind = kRectangles;

    // Enough for the checkerboards' cells: 12 bands of at most 6.
    static constexpr int kMaxCopies = 72;
    int copy_count = 0;
    RectCopy copies[kMaxCopies];

    RowRuns runs;

    // A bar keeps the from-picture while its value (bar_random.h) is at
    // most this.
    std::int64_t bar_threshold = 0;

    // No geometry adds more than kMaxCopies (the checkerboards, the most,
    // add 66); one that did would lose copies, which its tests show as
    // wrong pixels.
    void Add(const RectCopy& copy)
    {
        if (copy_count < kMaxCopies) copies[copy_count++] = copy;
    }
};

// A transition's geometry: fills the description of frame a of b.
using GeometryFn = void (*)(const FrameArgs& frame, FrameDescription* description);

}  // namespace morvex

#endif
