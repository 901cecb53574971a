// The row composer of the fast executor: a frame is described, per band of
// identical rows, as a short list of spans (canvas columns taken from one
// picture at a fixed column and row offset), and each output row is then
// written once, span by span, with block copies.
//
// Canvas preparation is folded in: a copy canvas (the whole from-picture
// first) becomes "header and colour table from the from-picture, row padding
// from the from-picture's rows"; a blank canvas (header, white, to-picture)
// becomes "the first biSize bytes of the header" with the padding and the
// gap before the rows left as the buffer held them. The white fill is never
// seen on the pictures the fast executor takes, since the to-picture covers
// every pixel.
#ifndef MORVEX_EFFECTS_FAST_ROW_COMPOSER_H
#define MORVEX_EFFECTS_FAST_ROW_COMPOSER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/fast/fast_executor.h"
#include "effects/fast/large_frame.h"

namespace morvex {

// Writes what the canvas preparation leaves outside the pixel rows.
inline void WriteCanvasHeader(const FastFrame& f, CanvasKind canvas)
{
    const std::size_t bytes = canvas == CanvasKind::kCopy ? static_cast<std::size_t>(f.from_geometry.pixel_offset)
                                                      : ReadU32(f.from, kBiSize);
    std::memcpy(f.canvas, f.from, bytes);
}

// Canvas columns x0 .. x1 - 1 show `picture`'s pixel (x + shift_x) of its
// picture row (y + shift_y).
struct Span {
    const PackedImage* picture;
    const Geometry24* geometry;
    std::int64_t x0, x1;
    std::int64_t shift_x, shift_y;
};

// The spans of one row, left to right, covering 0 .. W - 1.
struct RowPlan {
    static constexpr int kMaxSpans = 40;
    int count = 0;
    Span spans[kMaxSpans];
};

inline Span FromSpan(const FastFrame& f, std::int64_t x0, std::int64_t x1)
{
    return {f.from, &f.from_geometry, x0, x1, 0, 0};
}
inline Span ToSpan(const FastFrame& f, std::int64_t x0, std::int64_t x1, std::int64_t shift_x = 0,
                   std::int64_t shift_y = 0)
{
    return {f.to, &f.to_geometry, x0, x1, shift_x, shift_y};
}

// A plan of one span over the whole row.
inline RowPlan WholeRow(const Span& span)
{
    RowPlan plan;
    plan.count = 1;
    plan.spans[0] = span;
    return plan;
}

// Lays `span` over the plan, as a later copy covers an earlier one: parts of
// the plan under it are cut away. The span is clipped to the row (the plain
// routines' copies stay inside it; this only guards the composer). Adjacent
// spans reading the same picture at the same offsets are merged.
void Overlay(RowPlan* plan, Span span, std::int64_t width);

// dst = from where mask is 0xFF, to where it is 0, `bytes` bytes; with
// `stream` the destination's aligned blocks are written with streaming
// stores (for large frames only, see large_frame.h).
void BlendRow(PackedImage* dst, const PackedImage* from, const PackedImage* to, const std::uint8_t* mask,
              std::size_t bytes, bool stream);

// Writes picture rows y0 .. y1 - 1 of the canvas from the plan. With a copy
// canvas the row padding is copied from the from-picture's row too. On a
// frame beyond the caches a plan of many short runs from the two pictures
// is blended instead (see row_composer.cpp); same bytes.
void EmitRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, CanvasKind canvas);

// Paints a frame made of rectangle copies laid over the canvas in order:
// the whole row of the canvas's background picture (from for a copy
// canvas, to for a blank one), then each copy, clipped as CopyRect24 clips
// it (image/copy_clip.h), band by band of rows that the copies cut alike.
void ComposeRectangles(const FastFrame& f, CanvasKind canvas, const RectCopy* copies, int count);

}  // namespace morvex

#endif
