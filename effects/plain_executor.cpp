/*
 * Turns a frame description into pixels by branching once on its kind. Rectangles take either
 * picture as source and stop at the first failed copy, while row runs and bars put from-picture
 * pixels back over the canvas. Pixels that no copy reaches keep what the canvas preparation left
 * there, so that has to come first.
 */
#include "effects/plain_executor.h"

#include <algorithm>
#include <cstring>

#include "effects/bar_random.h"
#include "image/rect24.h"

namespace morvex {

std::int32_t RunPlainExecutor(const FrameDescription& d, PackedImage* canvas, const PackedImage* from,
                              const PackedImage* to, const Geometry24& g)
{
    switch (d.kind) {
    case FrameDescription::kRectangles:
        for (int i = 0; i < d.copy_count; ++i) {
            const RectCopy& c = d.copies[i];
            if (!CopyRect24(canvas, c.dx, c.dy, c.w, c.h, c.source == RectCopy::kFrom ? from : to, c.sx, c.sy))
                return 0;
        }
        return 1;
    case FrameDescription::kRowRuns: {
        std::int64_t x0[RowRuns::kBatchRows], x1[RowRuns::kBatchRows];
        for (std::int64_t y0 = 0; y0 < g.height; y0 += RowRuns::kBatchRows) {
            // The last batch may be shorter: a height of 600 gives counts of 256, 256 and 88, so
            // no row past the picture is asked for.
            const int count = static_cast<int>(std::min<std::int64_t>(RowRuns::kBatchRows, g.height - y0));
            d.runs.run(d.runs, y0, count, x0, x1);
            for (int i = 0; i < count; ++i) {
                if (x1[i] <= x0[i]) continue;
                const auto x = static_cast<std::int32_t>(x0[i]), y = static_cast<std::int32_t>(y0 + i);
                CopyRect24(canvas, x, y, static_cast<std::int32_t>(x1[i] - x0[i]), 1, from, x, y);
            }
        }
        return 1;
    }
    case FrameDescription::kStoredRowBars: {
        // Whole stored rows, padding included, which no rectangle copy
        // reaches: copied here directly.
        BarRandom random;
        // Each row draws exactly one value whether or not it is copied, which ties stored row k to
        // value k; a skipped draw would shift every later bar.
        for (std::int64_t k = 0; k < g.height; ++k) {
            const std::uint64_t row = StoredRowOffset(g, k);
            if (random.Draw() <= d.bar_threshold)
                std::memcpy(canvas + row, from + row, static_cast<std::size_t>(g.stride));
        }
        return 1;
    }
    case FrameDescription::kColumnBars: {
        BarRandom random;
        for (std::int64_t x = 0; x < g.width; ++x)
            if (random.Draw() <= d.bar_threshold)
                CopyRect24(canvas, static_cast<std::int32_t>(x), 0, 1, g.height, from, static_cast<std::int32_t>(x), 0);
        return 1;
    }
    }
    return 0;
}

}  // namespace morvex
