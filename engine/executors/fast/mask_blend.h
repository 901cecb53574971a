// The one mask blend of the fast executor: rows picked byte by byte from
// the from- and the to-picture through a mask of the columns, a chunk of
// columns at a time (a chunk's mask stays in the first-level cache). Column
// bars are written this way.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_MASK_BLEND_H
#define MORVEX_ENGINE_EXECUTORS_FAST_MASK_BLEND_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/executors/fast/fast_frame.h"

namespace morvex {

// The columns of one chunk of the mask.
constexpr std::int64_t kMaskChunkColumns = 4096;

// Marks pixels x0 .. x1 - 1 of the chunk starting at column `chunk` as
// taken from the from-picture (keep) or the to-picture.
inline void MarkColumns(const FastFrame& f, std::uint8_t* mask, std::int64_t chunk, std::int64_t x0, std::int64_t x1,
                        bool keep)
{
    std::memset(mask + f.pixel_bytes * static_cast<std::size_t>(x0 - chunk), keep ? 0xFF : 0x00,
                f.pixel_bytes * static_cast<std::size_t>(x1 - x0));
}

// Picture rows y0 .. y1 - 1 of the canvas blended through the mask that
// `fill(mask, x0, x1)` marks for columns x0 .. x1 - 1, chunk by chunk from
// the left (so a mask drawn column by column continues across chunks),
// rows in the canvas's storage order; then the padding each row carries.
template <class Stores, typename FillMask>
void BlendRows(const FastFrame& f, std::int64_t y0, std::int64_t y1, std::size_t padding, FillMask fill)
{
    const PictureLayout& c = f.canvas.layout;
    alignas(16) std::uint8_t mask[4 * kMaskChunkColumns];
    for (std::int64_t x0 = 0; x0 < c.width; x0 += kMaskChunkColumns) {
        const std::int64_t x1 = std::min<std::int64_t>(x0 + kMaskChunkColumns, c.width);
        fill(mask, x0, x1);
        const std::size_t offset = f.pixel_bytes * static_cast<std::size_t>(x0);
        const std::size_t bytes = f.pixel_bytes * static_cast<std::size_t>(x1 - x0);
        for (std::int64_t i = 0; i < y1 - y0; ++i) {
            const std::int64_t y = c.top_down ? y0 + i : y1 - 1 - i;
            // Streaming blends ask for the next row as they go, as streaming
            // copies do (x86_stores.h).
            const bool ask = f.blend_stores == StoreKind::kStreaming && i + 1 < y1 - y0;
            const std::int64_t next = c.top_down ? y + 1 : y - 1;
            Stores::Blend(f.canvas.rows + RowOffset(c, y) + offset, f.from.rows + RowOffset(f.from.layout, y) + offset,
                          f.to.rows + RowOffset(f.to.layout, y) + offset, mask, bytes, f.blend_stores, f.Opaque(),
                          ask ? f.from.rows + RowOffset(f.from.layout, next) + offset : nullptr,
                          ask ? f.to.rows + RowOffset(f.to.layout, next) + offset : nullptr, f.from_memory);
        }
    }
    if (padding == 0) return;
    for (std::int64_t y = y0; y < y1; ++y)
        std::memcpy(f.canvas.rows + RowOffset(c, y) + f.row_bytes, f.from.rows + RowOffset(f.from.layout, y) + f.row_bytes,
                    padding);
}

}  // namespace morvex

#endif
