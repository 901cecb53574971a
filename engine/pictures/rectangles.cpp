/*
 * Copies and fills rectangles row by row. Both functions let ClipCopy shrink the request first,
 * then find each row through RowOffset, so top-down and bottom-up pictures can be mixed. The pixel
 * size comes from the destination's format.
 */
#include "engine/pictures/rectangles.h"

#include <algorithm>
#include <cstring>

#include "engine/pictures/copy_clip.h"
#include "engine/pictures/pixel_runs.h"

namespace morvex {

void CopyRect24(const TargetPicture& dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                const SourcePicture& src, std::int32_t sx, std::int32_t sy)
{
    const PictureLayout& d = dst.layout;
    const PictureLayout& s = src.layout;
    ClippedCopy c;
    if (!ClipCopy(dx, dy, w, h, sx, sy, s.width, s.height, d.width, d.height, &c)) return;
    const std::size_t pixel = static_cast<std::size_t>(BytesPerPixel(d.format));
    const std::size_t bytes = pixel * static_cast<std::size_t>(c.w);
    for (std::int64_t i = 0; i < c.h; ++i)
        CopyPixelBytes(dst.rows + RowOffset(d, c.dy + i) + pixel * static_cast<std::size_t>(c.dx),
                       src.rows + RowOffset(s, c.sy + i) + pixel * static_cast<std::size_t>(c.sx), bytes, d.format);
}

void FillRect24(const TargetPicture& picture, std::uint32_t color, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h)
{
    const PictureLayout& l = picture.layout;
    ClippedCopy c;
    // Equal source and destination offsets make the fill a copy of the picture onto itself: x =
    // 30, w = 20 on a 40-wide picture leaves 10 columns.
    if (!ClipCopy(x, y, w, h, x, y, l.width, l.height, l.width, l.height, &c)) return;
    // Each cast keeps the low byte: 0x00102030 gives red 0x30, green 0x20, blue 0x10.
    const auto red = static_cast<std::uint8_t>(color), green = static_cast<std::uint8_t>(color >> 8),
               blue = static_cast<std::uint8_t>(color >> 16);
    const std::uint8_t bgra[4] = {blue, green, red, 0xFF}, rgba[4] = {red, green, blue, 0xFF};
    const std::size_t pixel = static_cast<std::size_t>(BytesPerPixel(l.format));
    const std::size_t bytes = pixel * static_cast<std::size_t>(c.w);
    // The first row: one pixel, then doubled until the row is full; the
    // other rows are block copies of it.
    std::uint8_t* first = picture.rows + RowOffset(l, c.dy) + pixel * static_cast<std::size_t>(c.dx);
    // Clipping left at least one pixel, so this write fits; a 3-byte format takes only blue, green
    // and red from bgra.
    std::memcpy(first, l.format == PixelFormat::kRgba32 ? rgba : bgra, pixel);
    // Source and target of each memcpy never overlap. Five 4-byte pixels: done runs 4, 8, 16, and
    // the last pass copies only the remaining 4 bytes.
    for (std::size_t done = pixel; done < bytes; done *= 2) std::memcpy(first + done, first, std::min(done, bytes - done));
    for (std::int64_t i = 1; i < c.h; ++i)
        std::memcpy(picture.rows + RowOffset(l, c.dy + i) + pixel * static_cast<std::size_t>(c.dx), first, bytes);
}

}  // namespace morvex
