#include "engine/executors/fast/row_plan.h"

#include <algorithm>
#include <cstring>

#include "engine/executors/fast/row_stores.h"

namespace morvex {

namespace {

bool SameSource(const Span& l, const Span& r)
{
    return l.picture == r.picture && l.shift_x == r.shift_x && l.shift_y == r.shift_y;
}

// A span made ready for the row loop: byte offsets and the row step of both
// sides, so that a row costs only the block copies.
struct PreparedSpan {
    const std::uint8_t* rows;     // the picture's stored row 0
    std::ptrdiff_t source;        // offset of the span's first byte in the current row
    std::ptrdiff_t source_step;   // to the same bytes one canvas row on
    std::size_t dst_offset;       // byte offset of the span in a canvas row
    std::size_t bytes;
};

}  // namespace

void Overlay(RowPlan* plan, Span span, std::int64_t width)
{
    span.x0 = std::max<std::int64_t>(span.x0, 0);
    span.x1 = std::min(span.x1, width);
    if (span.x1 <= span.x0) return;
    RowPlan out;
    auto push = [&out](const Span& s) {
        if (s.x1 <= s.x0) return;
        if (out.count > 0) {
            Span& last = out.spans[out.count - 1];
            if (SameSource(last, s) && last.x1 == s.x0) {
                last.x1 = s.x1;
                return;
            }
        }
        if (out.count < RowPlan::kMaxSpans) out.spans[out.count++] = s;
    };
    bool placed = false;
    for (int i = 0; i < plan->count; ++i) {
        const Span& s = plan->spans[i];
        if (s.x1 <= span.x0) { push(s); continue; }
        if (s.x0 < span.x0) {
            Span left = s;
            left.x1 = span.x0;
            push(left);
        }
        if (!placed) { push(span); placed = true; }
        if (s.x1 > span.x1) {
            Span right = s;
            right.x0 = std::max(s.x0, span.x1);
            push(right);
        }
    }
    if (!placed) push(span);
    // Only the spans in use: a whole plan is 40 of them.
    plan->count = out.count;
    std::copy(out.spans, out.spans + out.count, plan->spans);
}

template <class Stores>
void EmitRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, const FrameDescription& d)
{
    if (y1 <= y0) return;
    const PictureLayout& c = f.canvas.layout;
    std::size_t padding = f.BackgroundPadding(d);

    // Rows in the canvas's storage order: the first one written is the
    // lowest in memory.
    const std::int64_t first = c.top_down ? y0 : y1 - 1;
    PreparedSpan spans[RowPlan::kMaxSpans];
    int count = 0;
    const Span* last = nullptr;
    for (int i = 0; i < plan.count; ++i) {
        const Span& s = plan.spans[i];
        if (s.x1 <= s.x0) continue;
        last = &s;
        const SourcePicture& picture = f.Picture(s.picture);
        PreparedSpan& p = spans[count++];
        p.rows = picture.rows;
        p.source = RowOffset(picture.layout, first + s.shift_y) +
                   static_cast<std::ptrdiff_t>(f.pixel_bytes) * static_cast<std::ptrdiff_t>(s.x0 + s.shift_x);
        p.source_step = RowStep(c, picture.layout);
        p.dst_offset = f.pixel_bytes * static_cast<std::size_t>(s.x0);
        p.bytes = f.pixel_bytes * static_cast<std::size_t>(s.x1 - s.x0);
    }
    // A last span that reads the from-picture's own row up to the edge
    // carries the padding along in the same copy.
    if (padding != 0 && last != nullptr) {
        if (last->picture == WhichPicture::kFrom && last->shift_x == 0 && last->shift_y == 0 && last->x1 == c.width) {
            spans[count - 1].bytes += padding;
            padding = 0;
        }
    }
    // Offsets rather than pointers: the offset after the last row may lie
    // outside the block and is never used.
    const auto step = static_cast<std::ptrdiff_t>(c.stride);
    const std::ptrdiff_t from_step = RowStep(c, f.from.layout);
    std::ptrdiff_t row = RowOffset(c, first);
    std::ptrdiff_t from_row = RowOffset(f.from.layout, first);
    // A row of one span is read sequentially, which the hardware
    // prefetchers follow; rows of several are asked for ahead.
    const bool prefetch = Stores::kAsksAhead && count > 1;
    const StoreKind stores = f.span_stores;
    const int rows_ahead = PrefetchRowsAhead(stores);
    for (std::int64_t n = y0; n < y1; ++n, row += step, from_row += from_step) {
        std::uint8_t* dst = f.canvas.rows + row;
        const bool ask = prefetch && n + rows_ahead < y1;
        for (int i = 0; i < count; ++i) {
            PreparedSpan& p = spans[i];
            Stores::Copy(dst + p.dst_offset, p.rows + p.source, p.bytes, stores, f.CopiesSetAlpha(),
                         ask ? p.rows + p.source + rows_ahead * p.source_step : nullptr);
            p.source += p.source_step;
        }
        if (padding != 0) std::memcpy(dst + f.row_bytes, f.from.rows + from_row + f.row_bytes, padding);
    }
}

#define MORVEX_MAKE(Stores)                                                                     \
    template void EmitRows<Stores>(const FastFrame&, const RowPlan&, std::int64_t, std::int64_t, \
                                   const FrameDescription&);
MORVEX_FOR_EVERY_ROW_STORES(MORVEX_MAKE)
#undef MORVEX_MAKE

}  // namespace morvex
