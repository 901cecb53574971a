// One run per row over the background's row: at most three block copies a
// row, rows in the canvas's storage order (ascending memory, which the
// hardware prefetchers follow best), the runs taken a batch of rows at a
// time.
#include <algorithm>
#include <cstring>

#include "engine/executors/fast/fast_frame.h"
#include "engine/pictures/row_stores.h"

namespace morvex {

void WriteRowRuns(const FastFrame& f, CanvasKind canvas, const RowRuns& runs)
{
    const PictureLayout& c = f.canvas.layout;
    const SourcePicture& run_picture = f.Picture(runs.picture);
    const SourcePicture& background = f.Background(canvas);
    const std::size_t padding = f.BackgroundPadding(canvas);
    const std::size_t pixel = f.pixel_bytes;
    std::int64_t x0[RowRuns::kBatchRows], x1[RowRuns::kBatchRows];
    for (std::int64_t k0 = 0; k0 < c.height; k0 += RowRuns::kBatchRows) {
        const int count = static_cast<int>(std::min<std::int64_t>(RowRuns::kBatchRows, c.height - k0));
        // Stored rows k0 .. k0 + count - 1 are picture rows y0 .. y0 + count - 1.
        const std::int64_t y0 = c.top_down ? k0 : c.height - k0 - count;
        runs.fill(runs, y0, count, x0, x1);
        for (std::int64_t k = k0; k < k0 + count; ++k) {
            const std::int64_t y = StoredRow(c, k);
            std::uint8_t* dst = f.canvas.rows + RowOffset(c, y);
            const std::uint8_t* back_row = background.rows + RowOffset(background.layout, y);
            const std::uint8_t* run_row = run_picture.rows + RowOffset(run_picture.layout, y);
            const auto b0 = pixel * static_cast<std::size_t>(x0[y - y0]);
            const auto b1 = std::max(b0, pixel * static_cast<std::size_t>(x1[y - y0]));
            if (f.policy.prefetch_spans && k + kPrefetchRows < k0 + count) {
                // The parts of the row kPrefetchRows on, asked for ahead.
                const std::int64_t ahead = StoredRow(c, k + kPrefetchRows);
                const std::uint8_t* ahead_back = background.rows + RowOffset(background.layout, ahead);
                const auto a0 = pixel * static_cast<std::size_t>(x0[ahead - y0]);
                const auto a1 = std::max(a0, pixel * static_cast<std::size_t>(x1[ahead - y0]));
                PrefetchSpan(ahead_back, a0);
                PrefetchSpan(run_picture.rows + RowOffset(run_picture.layout, ahead) + a0, a1 - a0);
                PrefetchSpan(ahead_back + a1, f.row_bytes - a1);
            }
            const StoreKind stores = f.policy.span_stores;
            // Most rows have one or two parts; an empty one costs no call.
            if (b0 != 0) CopySpan(dst, back_row, b0, stores, f.Opaque());
            if (b1 != b0) CopySpan(dst + b0, run_row + b0, b1 - b0, stores, f.Opaque());
            if (f.row_bytes + padding != b1) CopySpan(dst + b1, back_row + b1, f.row_bytes - b1 + padding, stores, f.Opaque());
        }
    }
}

}  // namespace morvex
