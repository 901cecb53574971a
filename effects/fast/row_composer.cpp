#include "effects/fast/row_composer.h"

#include <algorithm>

#include "image/copy_clip.h"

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
    // Only the spans in use: a whole plan is 40 of them.
    plan->count = out.count;
    std::copy(out.spans, out.spans + out.count, plan->spans);
}

// dst = from where mask is 0xFF, to where it is 0. The destination is
// written in whole aligned 16-byte blocks (no store splits a cache line),
// streamed past the caches when `stream`; the few bytes before the first
// block and after the last are blended one by one.
void BlendRow(PackedImage* dst, const PackedImage* from, const PackedImage* to, const std::uint8_t* mask,
              std::size_t bytes, bool stream)
{
    auto blend_bytes = [&](std::size_t i0, std::size_t i1) {
        for (std::size_t i = i0; i < i1; ++i)
            dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])));
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15;
    if (bytes >= head + 16) {
        blend_bytes(0, head);
        i = head;
        auto block = [&](std::size_t k) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
            return _mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, t));
        };
        // Four blocks per step: at cache-resident sizes the loop's own
        // instructions are a good part of the cost.
        if (stream) {
            for (; i + 64 <= bytes; i += 64) {
                const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
            for (; i + 16 <= bytes; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), block(i));
        } else {
            for (; i + 64 <= bytes; i += 64) {
                const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
            for (; i + 16 <= bytes; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), block(i));
        }
    }
#else
    (void)stream;
#endif
    blend_bytes(i, bytes);
}

namespace {

// Whether a plan is written by blending: a frame beyond the caches, and a
// row of at least kMinBlendSpans runs, all taken in place (no shift) from
// the two pictures. Short runs alternating between two pictures starve the
// hardware prefetchers — each run starts cold, and they fetch on into the
// gap after it — so once the pictures come from memory, reading both rows
// whole and picking bytes through a mask costs less than reading the runs
// (measured in docs/performance.md). In the caches the runs are cheaper.
constexpr int kMinBlendSpans = 4;

bool BlendsPlan(const FastFrame& f, const RowPlan& plan)
{
    if (!f.large_frame || plan.count < kMinBlendSpans) return false;
    for (int i = 0; i < plan.count; ++i) {
        const Span& s = plan.spans[i];
        if (s.shift_x != 0 || s.shift_y != 0 || (s.picture != f.from && s.picture != f.to)) return false;
    }
    return true;
}

// Rows y0 .. y1 - 1 blended from the two pictures through the plan's mask,
// in storage order, a chunk of columns at a time (a chunk's mask stays in
// the first-level cache); with a copy canvas the padding is the
// from-picture's.
void EmitBlendedRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, std::size_t padding)
{
    const Geometry24& g = f.from_geometry;
    constexpr std::int64_t kChunkColumns = 4096;
    std::uint8_t mask[3 * kChunkColumns];
    for (std::int64_t x0 = 0; x0 < g.width; x0 += kChunkColumns) {
        const std::int64_t x1 = std::min<std::int64_t>(x0 + kChunkColumns, g.width);
        for (int i = 0; i < plan.count; ++i) {
            const Span& s = plan.spans[i];
            const std::int64_t lo = std::max(s.x0, x0), hi = std::min(s.x1, x1);
            if (hi > lo)
                std::memset(mask + 3 * (lo - x0), s.picture == f.from ? 0xFF : 0x00,
                            3 * static_cast<std::size_t>(hi - lo));
        }
        const std::size_t offset = 3 * static_cast<std::size_t>(x0);
        const std::size_t bytes = 3 * static_cast<std::size_t>(x1 - x0);
        for (std::int64_t i = 0; i < y1 - y0; ++i) {
            const std::int64_t y = g.top_down ? y0 + i : y1 - 1 - i;
            const std::uint64_t row = RowOffset(g, y);
            BlendRow(f.canvas + row + offset, f.from + row + offset, f.to + RowOffset(f.to_geometry, y) + offset,
                     mask, bytes, f.large_frame);
        }
    }
    if (padding == 0) return;
    const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(g.width);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint64_t row = RowOffset(g, y) + pixel_bytes;
        std::memcpy(f.canvas + row, f.from + row, padding);
    }
}

}  // namespace

void EmitRows(const FastFrame& f, const RowPlan& plan, std::int64_t y0, std::int64_t y1, CanvasKind canvas)
{
    if (y1 <= y0) return;
    const Geometry24& g = f.from_geometry;
    const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(g.width);
    std::size_t padding = canvas == CanvasKind::kCopy ? static_cast<std::size_t>(g.stride) - pixel_bytes : 0;
    if (BlendsPlan(f, plan)) {
        EmitBlendedRows(f, plan, y0, y1, padding);
        return;
    }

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

void ComposeRectangles(const FastFrame& f, CanvasKind canvas, const RectCopy* copies, int count)
{
    const std::int64_t width = f.from_geometry.width, height = f.from_geometry.height;

    // The clipped copies, in canvas rows y0 .. y1 - 1.
    struct Clipped {
        Span span;
        std::int64_t y0, y1;
    };
    constexpr int kMax = FrameDescription::kMaxCopies;
    Clipped clipped[kMax];
    int used = 0;
    // Row bounds where the set of copies covering a row changes.
    std::int64_t cuts[2 * kMax + 2] = {0, height};
    int cut_count = 2;
    for (int i = 0; i < count && i < kMax; ++i) {
        const RectCopy& c = copies[i];
        // Source and destination both have the canvas's size here.
        ClippedCopy k;
        if (!ClipCopy(c.dx, c.dy, c.w, c.h, c.sx, c.sy, width, height, width, height, &k)) continue;
        const Span span = c.source == RectCopy::kTo ? ToSpan(f, k.dx, k.dx + k.w, k.sx - k.dx, k.sy - k.dy)
                                                    : Span{f.from, &f.from_geometry, k.dx, k.dx + k.w, k.sx - k.dx,
                                                           k.sy - k.dy};
        clipped[used++] = {span, k.dy, k.dy + k.h};
        cuts[cut_count++] = k.dy;
        cuts[cut_count++] = k.dy + k.h;
    }
    std::sort(cuts, cuts + cut_count);
    cut_count = static_cast<int>(std::unique(cuts, cuts + cut_count) - cuts);
    const Span background = canvas == CanvasKind::kCopy ? FromSpan(f, 0, width) : ToSpan(f, 0, width);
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
