#include "effects/fast/fast_executor.h"

#include <algorithm>
#include <cstring>

#include "effects/bar_random.h"
#include "effects/fast/large_frame.h"
#include "effects/fast/row_composer.h"

namespace morvex {

namespace {

// Bytes of a canvas row beyond the pixels that the canvas takes from the
// from-picture's row: the padding with a copy canvas, none with a blank one.
std::size_t CopiedPadding(const FastFrame& f, CanvasKind canvas)
{
    const Geometry24& g = f.from_geometry;
    return canvas == CanvasKind::kCopy ? static_cast<std::size_t>(g.stride) - 3 * static_cast<std::size_t>(g.width) : 0;
}

// One run of from-pixels per row over the background's row: at most three
// block copies a row, rows in storage order (ascending memory, which the
// hardware prefetchers follow best), the runs taken a batch of rows at a
// time.
void WriteRowRuns(const FastFrame& f, CanvasKind canvas, const RowRuns& runs)
{
    const Geometry24& g = f.from_geometry;
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(g.width);
    const std::size_t padding = CopiedPadding(f, canvas);
    std::int64_t x0[RowRuns::kBatchRows], x1[RowRuns::kBatchRows];
    for (std::int64_t k0 = 0; k0 < g.height; k0 += RowRuns::kBatchRows) {
        const int count = static_cast<int>(std::min<std::int64_t>(RowRuns::kBatchRows, g.height - k0));
        // Stored rows k0 .. k0 + count - 1 are picture rows y0 .. y0 + count - 1.
        const std::int64_t y0 = g.top_down ? k0 : g.height - k0 - count;
        runs.run(runs, y0, count, x0, x1);
        for (std::int64_t k = k0; k < k0 + count; ++k) {
            const auto y = static_cast<std::int64_t>(StoredRow(g, k));  // picture row of stored row k
            const std::uint64_t row = StoredRowOffset(g, k);
            PackedImage* dst = f.canvas + row;
            const PackedImage* from_row = f.from + row;
            const PackedImage* back_row = canvas == CanvasKind::kCopy ? from_row : f.to + RowOffset(f.to_geometry, y);
            const auto b0 = 3 * static_cast<std::size_t>(x0[y - y0]);
            const auto b1 = std::max(b0, 3 * static_cast<std::size_t>(x1[y - y0]));
            // Most rows have one or two parts; an empty one costs no call.
            if (b0 != 0) std::memcpy(dst, back_row, b0);
            if (b1 != b0) std::memcpy(dst + b0, from_row + b0, b1 - b0);
            if (row_bytes + padding != b1) std::memcpy(dst + b1, back_row + b1, row_bytes - b1 + padding);
        }
    }
}

// Stored rows whole from one picture or the other, in storage order. A kept
// row is the from-picture's whole stored row, padding included; a switched
// one the to-picture's pixels (with a blank canvas its padding is left as
// the buffer held it).
void WriteStoredRowBars(const FastFrame& f, CanvasKind canvas, std::int64_t threshold)
{
    const Geometry24& g = f.from_geometry;
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(g.width);
    const std::size_t padding = CopiedPadding(f, canvas);
    BarRandom random;
    for (std::int64_t k = 0; k < g.height; ++k) {
        const std::uint64_t row = StoredRowOffset(g, k);
        if (random.Draw() <= threshold) {
            std::memcpy(f.canvas + row, f.from + row, static_cast<std::size_t>(g.stride));
        } else {
            const auto y = static_cast<std::int64_t>(StoredRow(g, k));
            std::memcpy(f.canvas + row, f.to + RowOffset(f.to_geometry, y), row_bytes);
            if (padding != 0) std::memcpy(f.canvas + row + row_bytes, f.from + row + row_bytes, padding);
        }
    }
}

// The column decisions as a byte mask; each row of the two pictures is
// blended through it. The mask covers a chunk of columns at a time (the
// whole row up to 4096 pixels); the draws continue from chunk to chunk, so
// every column gets its value.
void WriteColumnBars(const FastFrame& f, CanvasKind canvas, std::int64_t threshold)
{
    const Geometry24& g = f.from_geometry;
    BarRandom random;
    constexpr std::int64_t kChunkColumns = 4096;
    std::uint8_t mask[3 * kChunkColumns];
    for (std::int64_t x0 = 0; x0 < g.width; x0 += kChunkColumns) {
        const std::int64_t columns = std::min(kChunkColumns, g.width - x0);
        for (std::int64_t x = 0; x < columns; ++x) {
            const std::uint8_t keep = random.Draw() <= threshold ? 0xFF : 0x00;
            mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = keep;
        }
        const std::size_t offset = 3 * static_cast<std::size_t>(x0);
        const std::size_t bytes = 3 * static_cast<std::size_t>(columns);
        for (std::int64_t k = 0; k < g.height; ++k) {
            const std::uint64_t row = StoredRowOffset(g, k);
            const auto y = static_cast<std::int64_t>(StoredRow(g, k));
            BlendRow(f.canvas + row + offset, f.from + row + offset, f.to + RowOffset(f.to_geometry, y) + offset,
                     mask, bytes, f.large_frame);
        }
    }
    const std::size_t padding = CopiedPadding(f, canvas);
    if (padding == 0) return;
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(g.width);
    for (std::int64_t k = 0; k < g.height; ++k) {
        const std::uint64_t row = StoredRowOffset(g, k) + row_bytes;
        std::memcpy(f.canvas + row, f.from + row, padding);
    }
}

}  // namespace

bool FastExecutorTakes(PackedImage* canvas, const PackedImage* from, const PackedImage* to, FastFrame* frame)
{
    if (canvas == nullptr || from == nullptr || to == nullptr) return false;
    if (!ReadGeometry24(from, &frame->from_geometry) || !ReadGeometry24(to, &frame->to_geometry)) return false;
    if (ReadU32(from, kBiCompression) != kBiRgb || ReadU32(to, kBiCompression) != kBiRgb) return false;
    const Geometry24& f = frame->from_geometry;
    const Geometry24& t = frame->to_geometry;
    if (!HasPixels(f) || f.width != t.width || f.height != t.height) return false;
    frame->canvas = canvas;
    frame->from = from;
    frame->to = to;
    frame->large_frame = LargeFrame(f);
    return true;
}

void RunFastExecutor(CanvasKind canvas, const FrameDescription& d, const FastFrame& f)
{
    WriteCanvasHeader(f, canvas);
    switch (d.kind) {
    case FrameDescription::kRectangles: ComposeRectangles(f, canvas, d.copies, d.copy_count); break;
    case FrameDescription::kRowRuns: WriteRowRuns(f, canvas, d.runs); break;
    case FrameDescription::kStoredRowBars: WriteStoredRowBars(f, canvas, d.bar_threshold); break;
    case FrameDescription::kColumnBars: WriteColumnBars(f, canvas, d.bar_threshold); break;
    }
    if (f.large_frame) StreamFence();
}

}  // namespace morvex
