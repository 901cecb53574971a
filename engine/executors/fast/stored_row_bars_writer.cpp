// Stored-row bars: rows whole from one picture or the other, in the
// from-picture's storage order. A kept row is the bars' picture with the
// padding the frame carries; a switched one the background's pixels (with
// a blank canvas its padding is left as the buffer held it).
#include <cstring>

#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/row_stores.h"
#include "engine/geometries/bar_random.h"

namespace morvex {

template <class Stores>
void WriteStoredRowBars(const FastFrame& f, const FrameDescription& d)
{
    const Bars& bars = d.bars;
    const PictureLayout& c = f.canvas.layout;
    const std::int64_t height = f.from.layout.height;
    const StoreKind stores = f.span_stores;
    // Each row jumps to either picture, so the hardware prefetchers start
    // cold at every row: the row `ahead` rows on is asked for as this one
    // is copied, its keep/switch drawn that far ahead (the draws stay in row
    // order, so the bars do not change).
    const int ahead = Stores::kAsksAhead ? PrefetchRowsAhead(stores) : 0;
    constexpr int kDrawn = kPrefetchRows + 1;
    bool keeps[kDrawn];
    BarRandom random;
    auto draw = [&](std::int64_t k) { keeps[k % kDrawn] = random.Draw() <= bars.threshold; };
    for (std::int64_t k = 0; k < ahead && k < height; ++k) draw(k);
    // Stored row k's picture row, taken from one picture or the other.
    auto source_row = [&](std::int64_t k) {
        const std::int64_t y = StoredRow(f.from.layout, k);  // the same map both ways
        const SourcePicture& source = keeps[k % kDrawn] ? f.Picture(bars.picture) : f.Background(d);
        return source.rows + RowOffset(source.layout, y);
    };
    for (std::int64_t k = 0; k < height; ++k) {
        if (k + ahead < height) draw(k + ahead);
        const std::int64_t y = StoredRow(f.from.layout, k);
        std::uint8_t* dst = f.canvas.rows + RowOffset(c, y);
        const bool kept = keeps[k % kDrawn];
        const bool from_row = (kept ? bars.picture : d.Background()) == WhichPicture::kFrom;
        const std::size_t padding = kept ? f.padding : f.BackgroundPadding(d);
        const std::uint8_t* row = source_row(k);
        const std::uint8_t* next = ahead != 0 && k + ahead < height ? source_row(k + ahead) : nullptr;
        if (from_row) {
            // Pixels and padding in one copy.
            Stores::Copy(dst, row, f.row_bytes + padding, stores, f.CopiesSetAlpha(), next);
        } else {
            Stores::Copy(dst, row, f.row_bytes, stores, f.CopiesSetAlpha(), next);
            if (padding != 0)
                std::memcpy(dst + f.row_bytes, f.from.rows + RowOffset(f.from.layout, y) + f.row_bytes, padding);
        }
    }
}

#define MORVEX_MAKE(Stores) template void WriteStoredRowBars<Stores>(const FastFrame&, const FrameDescription&);
MORVEX_FOR_EVERY_ROW_STORES(MORVEX_MAKE)
#undef MORVEX_MAKE

}  // namespace morvex
