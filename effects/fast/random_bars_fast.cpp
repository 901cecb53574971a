// Fast random bars. The bars' keep/switch decisions are the plain routine's
// draws, taken once per frame in the same order; rows are then written once.
// RandomBarsH copies whole stored rows from one picture or the other;
// RandomBarsV turns the column decisions into a byte mask and blends each
// row of the two pictures through it.
#include <algorithm>
#include <cstring>

#include "effects/bar_random.h"
#include "effects/fast/row_composer.h"

namespace morvex {

void FastRandomBarsH(const FastFrame& f)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const Geometry24& g = f.from_geometry;
    const std::int64_t threshold = BarThreshold(f.a, f.b);
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(g.width);
    BarRandom random;
    // Storage order, first stored row first. A kept row is the whole stored
    // row of the from-picture, padding included; a switched one is the
    // to-picture's row, its padding left as the buffer held it.
    for (std::int64_t k = 0; k < g.height; ++k) {
        const std::uint64_t row = StoredRowOffset(g, k);
        if (random.Draw() <= threshold) {
            std::memcpy(f.canvas + row, f.from + row, static_cast<std::size_t>(g.stride));
        } else {
            const std::int64_t y = g.top_down ? k : g.height - 1 - k;
            std::memcpy(f.canvas + row, f.to + RowOffset(f.to_geometry, y), row_bytes);
        }
    }
}

void FastRandomBarsV(const FastFrame& f)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const Geometry24& g = f.from_geometry;
    const std::int64_t threshold = BarThreshold(f.a, f.b);
    BarRandom random;

    // The mask covers a chunk of columns at a time (the whole row up to
    // 4096 pixels); the draws continue from chunk to chunk, so every column
    // gets the plain routine's value.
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
        for (std::int64_t i = 0; i < g.height; ++i) {
            const std::int64_t y = StorageOrderRow(g, i);
            const std::uint64_t row = RowOffset(g, y);
            BlendRow(f.canvas + row + offset, f.from + row + offset,
                     f.to + RowOffset(f.to_geometry, y) + offset, mask, bytes, f.large_frame);
        }
    }
}

}  // namespace morvex
