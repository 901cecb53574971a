/*
 * Paints a frame in two steps: the whole canvas is prepared first, then the description's
 * rectangles, row runs or bars are copied over it. The order matters, because the second step may
 * cover only part of the canvas and leaves the rest as prepared. Pixel copies go through one
 * helper that skips a picture without rows, while row padding is copied separately and always from
 * the from-picture.
 */
#include "engine/executors/plain/plain_executor.h"

#include <algorithm>
#include <cstring>

#include "engine/geometries/bar_random.h"
#include "engine/pictures/pixel_runs.h"
#include "engine/pictures/rectangles.h"
#include "engine/pictures/row_padding.h"

namespace morvex {

namespace {

// Copies of a picture that cannot be drawn leave the canvas as it is.
void Copy(const FramePictures& p, WhichPicture which, std::int32_t dx, std::int32_t dy, std::int32_t w,
          std::int32_t h, std::int32_t sx, std::int32_t sy)
{
    const SourcePicture& source = which == WhichPicture::kFrom ? p.from : p.to;
    if (source.rows != nullptr) CopyRect24(p.canvas, dx, dy, w, h, source, sx, sy);
}

// The from-picture's padding of picture row y, where the frame carries it.
void CopyPadding(const FramePictures& p, std::int64_t y, std::size_t padding)
{
    // Past this check p.from.rows is used without a null test, so the from-picture must have
    // pixels.
    if (padding == 0) return;
    // Padding starts after 3 bytes per pixel: a width of 5 puts it at byte 15 of the row.
    const std::size_t pixels = 3 * static_cast<std::size_t>(p.canvas.layout.width);
    std::memcpy(p.canvas.rows + RowOffset(p.canvas.layout, y) + pixels,
                p.from.rows + RowOffset(p.from.layout, y) + pixels, padding);
}

void PrepareCanvas(CanvasKind canvas, const FramePictures& p, std::size_t padding)
{
    const PictureLayout& l = p.canvas.layout;
    if (canvas == CanvasKind::kCopy) {
        for (std::int64_t y = 0; y < l.height; ++y) {
            Copy(p, WhichPicture::kFrom, 0, static_cast<std::int32_t>(y), l.width, 1, 0, static_cast<std::int32_t>(y));
            CopyPadding(p, y, padding);
        }
        return;
    }
    // White goes down first because the copy after it draws nothing when the to-picture has no
    // rows; the canvas is then plain white.
    FillRect24(p.canvas, kWhite, 0, 0, l.width, l.height);
    Copy(p, WhichPicture::kTo, 0, 0, l.width, l.height, 0, 0);
}

}  // namespace

void RunPlainExecutor(const FrameDescription& d, const FramePictures& p)
{
    const PictureLayout& l = p.canvas.layout;
    const std::size_t padding = CarriedPadding(l, p.from.layout);
    PrepareCanvas(d.canvas, p, padding);
    switch (d.kind) {
    case FrameDescription::kRectangles:
        // Copies run in list order, so where two overlap the later one stays.
        for (int i = 0; i < d.copy_count; ++i) {
            const RectCopy& c = d.copies[i];
            Copy(p, c.picture, c.dx, c.dy, c.w, c.h, c.sx, c.sy);
        }
        return;
    case FrameDescription::kRowRuns: {
        std::int64_t x0[RowRuns::kBatchRows], x1[RowRuns::kBatchRows];
        for (std::int64_t y0 = 0; y0 < l.height; y0 += RowRuns::kBatchRows) {
            // The last batch is cut to the rows left: with batches of 64, a height of 100 would
            // give 64 and then 36.
            const int count = static_cast<int>(std::min<std::int64_t>(RowRuns::kBatchRows, l.height - y0));
            d.runs.fill(d.runs, y0, count, x0, x1);
            for (int i = 0; i < count; ++i) {
                // An empty or reversed run draws nothing, and its row keeps the prepared canvas.
                if (x1[i] <= x0[i]) continue;
                const auto x = static_cast<std::int32_t>(x0[i]), y = static_cast<std::int32_t>(y0 + i);
                Copy(p, d.runs.picture, x, y, static_cast<std::int32_t>(x1[i] - x0[i]), 1, x, y);
            }
        }
        return;
    }
    case FrameDescription::kStoredRowBars: {
        // In the from-picture's storage order; a kept bar is its whole
        // row, with the padding the frame carries.
        BarRandom random;
        const PictureLayout& from = p.from.layout;
        for (std::int64_t k = 0; k < from.height; ++k) {
            // One draw per stored row, kept or not, so the k-th draw belongs to the k-th stored
            // row; a draw equal to the threshold keeps the bar.
            if (random.Draw() > d.bars.threshold) continue;
            const auto y = static_cast<std::int32_t>(StoredRow(from, k));  // the same map both ways
            Copy(p, d.bars.picture, 0, y, l.width, 1, 0, y);
            // This padding is the from-picture's even when the bars show the other picture; the
            // white canvas was prepared without it.
            CopyPadding(p, y, CarriedPadding(l, from));
        }
        return;
    }
    case FrameDescription::kColumnBars: {
        BarRandom random;
        // Columns draw left to right, one number each, skipped columns included.
        for (std::int64_t x = 0; x < l.width; ++x)
            if (random.Draw() <= d.bars.threshold)
                Copy(p, d.bars.picture, static_cast<std::int32_t>(x), 0, 1, l.height, static_cast<std::int32_t>(x), 0);
        return;
    }
    }
}

}  // namespace morvex
