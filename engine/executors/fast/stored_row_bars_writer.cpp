// Stored-row bars: rows whole from one picture or the other, in the
// from-picture's storage order. A kept row is the bars' picture with the
// padding the frame carries; a switched one the background's pixels (with
// a blank canvas its padding is left as the buffer held it).
#include <cstring>

#include "engine/executors/fast/fast_frame.h"
#include "engine/geometries/bar_random.h"
#include "engine/pictures/row_stores.h"

namespace morvex {

void WriteStoredRowBars(const FastFrame& f, CanvasKind canvas, const Bars& bars)
{
    const PictureLayout& c = f.canvas.layout;
    const SourcePicture& kept = f.Picture(bars.picture);
    const SourcePicture& background = f.Background(canvas);
    BarRandom random;
    for (std::int64_t k = 0; k < f.from.layout.height; ++k) {
        const std::int64_t y = StoredRow(f.from.layout, k);  // the same map both ways
        std::uint8_t* dst = f.canvas.rows + RowOffset(c, y);
        const bool keeps = random.Draw() <= bars.threshold;
        const SourcePicture& source = keeps ? kept : background;
        const bool from_row = keeps ? bars.picture == WhichPicture::kFrom : canvas == CanvasKind::kCopy;
        const std::size_t padding = keeps ? f.padding : f.BackgroundPadding(canvas);
        const std::uint8_t* row = source.rows + RowOffset(source.layout, y);
        if (from_row) {
            // Pixels and padding in one copy.
            CopySpan(dst, row, f.row_bytes + padding, f.policy.span_stores, f.Opaque());
        } else {
            CopySpan(dst, row, f.row_bytes, f.policy.span_stores, f.Opaque());
            if (padding != 0)
                std::memcpy(dst + f.row_bytes, f.from.rows + RowOffset(f.from.layout, y) + f.row_bytes, padding);
        }
    }
}

}  // namespace morvex
