// Rows of a frame made of rectangle copies, planned once per band of rows
// that the copies cut alike: a short list of spans (canvas columns taken
// from one picture at a fixed column and row offset), each output row then
// written once, span by span, with block copies.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_ROW_PLAN_H
#define MORVEX_ENGINE_EXECUTORS_FAST_ROW_PLAN_H

#include <cstdint>

#include "engine/executors/fast/fast_frame.h"

namespace morvex {

// Canvas columns x0 .. x1 - 1 show the picture's pixel (x + shift_x) of its
// picture row (y + shift_y).
struct Span {
    WhichPicture picture;
    std::int64_t x0, x1;
    std::int64_t shift_x, shift_y;
};

// The spans of one row, left to right, covering 0 .. W - 1.
struct RowPlan {
    static constexpr int kMaxSpans = 40;
    int count = 0;
    Span spans[kMaxSpans];
};

// A plan of one span over the whole row.
inline RowPlan WholeRow(const Span& span)
{
    RowPlan plan;
    plan.count = 1;
    plan.spans[0] = span;
    return plan;
}

// Lays `span` over the plan, as a later copy covers an earlier one: parts of
// the plan under it are cut away. The span is clipped to the row (the
// geometries' copies stay inside it; this only guards the writer). Adjacent
// spans reading the same picture at the same offsets are merged.
void Overlay(RowPlan* plan, Span span, std::int64_t width);

// Writes picture rows y0 .. y1 - 1 of the canvas from the plan with one set
// of row stores (row_stores.h), with the padding rows of the background
// carry.
template <class Stores>
void EmitRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, const FrameDescription& d);

}  // namespace morvex

#endif
