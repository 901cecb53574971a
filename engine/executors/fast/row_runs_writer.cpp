// One run per row over the background's row: at most three block copies a
// row, rows in the canvas's storage order (ascending memory, which the
// hardware prefetchers follow best), the runs taken a batch of rows at a
// time.
#include <algorithm>
#include <cstring>

#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/row_stores.h"

namespace morvex {

template <class Stores>
void WriteRowRuns(const FastFrame& f, const FrameDescription& d)
{
    const RowRuns& runs = d.runs;
    const PictureLayout& c = f.canvas.layout;
    const SourcePicture& run_picture = f.Picture(runs.picture);
    const SourcePicture& background = f.Background(d);
    const std::size_t padding = f.BackgroundPadding(d);
    const std::size_t pixel = f.pixel_bytes;
    const StoreKind stores = f.span_stores;
    const int rows_ahead = PrefetchRowsAhead(stores);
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
            // With each part, the same columns of the row ahead asked for:
            // its parts lie about where this row's do, and what is asked
            // for never changes the bytes.
            const bool ask = k + rows_ahead < c.height && Stores::kAsksAhead;
            const std::int64_t ahead = ask ? StoredRow(c, k + rows_ahead) : y;
            const std::uint8_t* back_ahead = background.rows + RowOffset(background.layout, ahead);
            const std::uint8_t* run_ahead = run_picture.rows + RowOffset(run_picture.layout, ahead);
            auto at = [ask](const std::uint8_t* row, std::size_t x) { return ask ? row + x : nullptr; };
            // Most rows have one or two parts; an empty one costs no call.
            if (b0 != 0) Stores::Copy(dst, back_row, b0, stores, f.CopiesSetAlpha(), at(back_ahead, 0));
            if (b1 != b0) Stores::Copy(dst + b0, run_row + b0, b1 - b0, stores, f.CopiesSetAlpha(), at(run_ahead, b0));
            if (f.row_bytes + padding != b1)
                Stores::Copy(dst + b1, back_row + b1, f.row_bytes - b1 + padding, stores, f.CopiesSetAlpha(), at(back_ahead, b1));
        }
    }
}

#define MORVEX_MAKE(Stores) template void WriteRowRuns<Stores>(const FastFrame&, const FrameDescription&);
MORVEX_FOR_EVERY_ROW_STORES(MORVEX_MAKE)
#undef MORVEX_MAKE

}  // namespace morvex
