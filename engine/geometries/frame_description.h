// What a frame is, said once per transition and run by two executors.
//
// A transition's geometry (geometries.h) turns the frame's size and its
// fractions into a FrameDescription: rectangle copies laid over the canvas
// in order, one run per picture row, or random bars. The plain executor
// (executors/plain/) carries it out with rectangle copies over a prepared
// canvas, which is the definition of the frame; the fast executor
// (executors/fast/) writes each canvas row once and gives the same bytes.
// Neither computes any geometry of its own, so they can differ only in how
// they write, never in where. Nothing here knows a pixel's size.
#ifndef MORVEX_ENGINE_GEOMETRIES_FRAME_DESCRIPTION_H
#define MORVEX_ENGINE_GEOMETRIES_FRAME_DESCRIPTION_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/catalogue/canvas_kind.h"
#include "engine/frame_conventions.h"

namespace morvex {

// Which picture a copy, a run or a kept bar takes its pixels from.
enum class WhichPicture : std::uint8_t { kFrom, kTo };

// What a geometry is computed from. W and H are the from-picture's (and so
// the canvas's); to_width is the to-picture's own width.
struct FrameArgs {
    std::int32_t width, height;
    std::int32_t to_width;
    std::uint32_t a, b;
};

// One rectangle copy onto the canvas: the w x h rectangle at (sx, sy) of the
// picture to (dx, dy), clipped as the primitive clips (pictures/copy_clip.h).
struct RectCopy {
    WhichPicture picture;
    std::int32_t dx, dy, w, h, sx, sy;
};

// Picture row y keeps the picture's pixels x0 .. x1 - 1 in place, with
// 0 <= x0 <= x1 <= W (none when x1 = x0); the rest of the row is the
// canvas's background. The runs come from a per-row formula of the
// geometry's own, over parameters of its own type, filled a batch of rows
// per call.
struct RowRuns {
    static constexpr int kBatchRows = 256;      // the most rows one call fills
    static constexpr int kParameterBytes = 64;  // room for a geometry's parameters

    using BatchFn = void (*)(const RowRuns& runs, std::int64_t y0, int count, std::int64_t* x0, std::int64_t* x1);

    WhichPicture picture = WhichPicture::kFrom;
    BatchFn fill = nullptr;
    alignas(8) unsigned char parameters[kParameterBytes] = {};

    // Runs of `picture` from the formula Row(parameters, y, &x0, &x1). The
    // batch function is made for the parameters' type, so the formula
    // always reads what the geometry stored.
    template <typename Parameters, void (*Row)(const Parameters&, std::int64_t, std::int64_t*, std::int64_t*)>
    static RowRuns Of(WhichPicture picture, const Parameters& p)
    {
        static_assert(sizeof(Parameters) <= kParameterBytes, "a geometry's run parameters fit the description");
        static_assert(std::is_trivially_copyable_v<Parameters>, "run parameters are plain values");
        RowRuns runs;
        runs.picture = picture;
        runs.fill = &Batch<Parameters, Row>;
        std::memcpy(runs.parameters, &p, sizeof p);
        return runs;
    }

private:
    template <typename Parameters, void (*Row)(const Parameters&, std::int64_t, std::int64_t*, std::int64_t*)>
    static void Batch(const RowRuns& runs, std::int64_t y0, int count, std::int64_t* x0, std::int64_t* x1)
    {
        Parameters p;
        std::memcpy(&p, runs.parameters, sizeof p);
        for (int i = 0; i < count; ++i) Row(p, y0 + i, &x0[i], &x1[i]);
    }
};

// One-pixel bars, each from the picture while its value (bar_random.h) is
// at most the threshold, else the canvas's background. The threshold lies
// within the values' range, 0 .. 32767.
struct Bars {
    WhichPicture picture = WhichPicture::kFrom;
    std::int64_t threshold = 0;
};

struct FrameDescription {
    // How the frame starts: the entry's canvas column, set before its
    // geometry fills the rest.
    CanvasKind canvas = CanvasKind::kCopy;

    enum Kind {
        kRectangles,      // `copies` in order, a later one over an earlier one
        kRowRuns,         // `runs`: one run per row
        kStoredRowBars,   // `bars` over stored rows (the from-picture's storage order), the whole row each
        kColumnBars,      // `bars` over columns, left to right
    } kind = kRectangles;

    // Enough for the checkerboards' cells: 12 bands of at most 6.
    static constexpr int kMaxCopies = 72;
    int copy_count = 0;
    int lost_copies = 0;  // added past kMaxCopies, and so never drawn
    RectCopy copies[kMaxCopies];

    RowRuns runs;
    Bars bars;

    // The picture under everything the description lays over the canvas:
    // the from-picture on a copy canvas (its row padding with it), the
    // to-picture on a blank one (white where it does not reach).
    WhichPicture Background() const { return canvas == CanvasKind::kCopy ? WhichPicture::kFrom : WhichPicture::kTo; }

    // No geometry adds more than kMaxCopies (the checkerboards, the most,
    // add 66); one that did would lose copies, which the description check
    // names (description_check.h).
    void Add(const RectCopy& copy)
    {
        if (copy_count < kMaxCopies)
            copies[copy_count++] = copy;
        else
            ++lost_copies;
    }
};

// A transition's geometry: fills the description of frame a of b.
using GeometryFn = void (*)(const FrameArgs& frame, FrameDescription* description);

}  // namespace morvex

#endif
