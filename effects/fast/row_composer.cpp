#include "effects/fast/row_composer.h"

#include <algorithm>

namespace morvex {

namespace {

bool SameSource(const Span& l, const Span& r)
{
    return l.picture == r.picture && l.shift_x == r.shift_x && l.shift_y == r.shift_y;
}

// A span made ready for the row loop: byte offsets and the row step of both
// sides, so that a row costs only the block copies.
struct PreparedSpan {
    const PackedImage* picture;
    std::ptrdiff_t source;         // offset of the span's first byte in the current row
    std::ptrdiff_t source_step;    // to the same bytes one picture row down
    std::size_t dst_offset;        // byte offset of the span in a canvas row
    std::size_t bytes;
};

// Offset change of a picture's row when the canvas moves one stored row
// forward (one picture row down for a top-down canvas, up for a bottom-up).
std::ptrdiff_t RowStep(const Geometry24& canvas, const Geometry24& g)
{
    const auto stride = static_cast<std::ptrdiff_t>(g.stride);
    return canvas.top_down == g.top_down ? stride : -stride;
}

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
    *plan = out;
}

void EmitRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, Canvas canvas)
{
    if (y1 <= y0) return;
    const Geometry24& g = f.from_geometry;
    const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(g.width);
    std::size_t padding = canvas == Canvas::kCopy ? static_cast<std::size_t>(g.stride) - pixel_bytes : 0;

    // Rows in the canvas's storage order: the first one written is the
    // lowest in memory.
    const std::int64_t first = g.top_down ? y0 : y1 - 1;
    PreparedSpan spans[RowPlan::kMaxSpans];
    int count = 0;
    const Span* last = nullptr;
    for (int i = 0; i < plan.count; ++i) {
        const Span& s = plan.spans[i];
        if (s.x1 <= s.x0) continue;
        last = &s;
        PreparedSpan& p = spans[count++];
        p.picture = s.picture;
        p.source = static_cast<std::ptrdiff_t>(RowOffset(*s.geometry, first + s.shift_y)) +
                   3 * static_cast<std::ptrdiff_t>(s.x0 + s.shift_x);
        p.source_step = RowStep(g, *s.geometry);
        p.dst_offset = 3 * static_cast<std::size_t>(s.x0);
        p.bytes = 3 * static_cast<std::size_t>(s.x1 - s.x0);
    }
    // A last span that reads the from-picture's own row up to the edge
    // carries the padding along in the same copy.
    if (padding != 0 && last != nullptr) {
        if (last->picture == f.from && last->shift_x == 0 && last->shift_y == 0 && last->x1 == g.width) {
            spans[count - 1].bytes += padding;
            padding = 0;
        }
    }
    // Offsets rather than pointers: the offset after the last row may lie
    // outside the block and is never used.
    const auto step = static_cast<std::ptrdiff_t>(g.stride);
    auto row = static_cast<std::ptrdiff_t>(RowOffset(g, first));
    for (std::int64_t n = y0; n < y1; ++n, row += step) {
        PackedImage* dst = f.canvas + row;
        for (int i = 0; i < count; ++i) {
            PreparedSpan& p = spans[i];
            std::memcpy(dst + p.dst_offset, p.picture + p.source, p.bytes);
            p.source += p.source_step;
        }
        if (padding != 0) std::memcpy(dst + pixel_bytes, f.from + row + static_cast<std::ptrdiff_t>(pixel_bytes), padding);
    }
}

void ComposeRectangles(const FastFrame& f, Canvas canvas, const RectCopy* copies, int count)
{
    const std::int64_t width = f.from_geometry.width, height = f.from_geometry.height;
    WriteCanvasHeader(f, canvas);

    // The clipped copies, in canvas rows y0 .. y1 - 1.
    struct Clipped {
        Span span;
        std::int64_t y0, y1;
    };
    Clipped clipped[4];
    int used = 0;
    // Row bounds where the set of copies covering a row changes.
    std::int64_t cuts[2 * 4 + 2] = {0, height};
    int cut_count = 2;
    for (int i = 0; i < count && i < 4; ++i) {
        const RectCopy& c = copies[i];
        // The rectangle primitive's clipping, for source and destination of
        // the canvas's size: extent to the source, a negative offset moves
        // the source, extent to the destination, then to the source again.
        std::int64_t dx = c.dx, dy = c.dy, sx = c.sx, sy = c.sy;
        std::int64_t w = std::min<std::int64_t>(c.w, width), h = std::min<std::int64_t>(c.h, height);
        if (dx < 0) { sx -= dx; w += dx; dx = 0; }
        if (dy < 0) { sy -= dy; h += dy; dy = 0; }
        w = std::min(w, width - dx);
        h = std::min(h, height - dy);
        if (sx < 0) { dx -= sx; w += sx; sx = 0; }
        if (sy < 0) { dy -= sy; h += sy; sy = 0; }
        w = std::min(w, width - sx);
        h = std::min(h, height - sy);
        if (w <= 0 || h <= 0 || dx >= width || dy >= height || sx >= width || sy >= height) continue;
        const Span span = c.from_to ? ToSpan(f, dx, dx + w, sx - dx, sy - dy)
                                    : Span{f.from, &f.from_geometry, dx, dx + w, sx - dx, sy - dy};
        clipped[used++] = {span, dy, dy + h};
        cuts[cut_count++] = dy;
        cuts[cut_count++] = dy + h;
    }
    SortBounds(cuts, cut_count);
    const Span background = canvas == Canvas::kCopy ? FromSpan(f, 0, width) : ToSpan(f, 0, width);
    for (int i = 0; i + 1 < cut_count; ++i) {
        const std::int64_t y0 = cuts[i], y1 = cuts[i + 1];
        if (y1 <= y0) continue;
        RowPlan plan = WholeRow(background);
        for (int k = 0; k < used; ++k)
            if (clipped[k].y0 <= y0 && y1 <= clipped[k].y1) Overlay(&plan, clipped[k].span, width);
        EmitRows(f, plan, y0, y1, canvas);
    }
}

}  // namespace morvex
