/*
 * Works row by row, mapping picture rows to stored rows for each picture separately, so a top-down
 * and a bottom-up picture can meet in one copy.
 */
#include "engine/pictures/rectangles.h"

#include "engine/pictures/copy_clip.h"
#include "engine/pictures/pixel_runs.h"

namespace morvex {

void CopyRect(const TargetPicture& dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
              const SourcePicture& src, std::int32_t sx, std::int32_t sy)
{
    const PictureLayout& d = dst.layout;
    const PictureLayout& s = src.layout;
    ClippedCopy c;
    if (!ClipCopy(dx, dy, w, h, sx, sy, s.width, s.height, d.width, d.height, &c)) return;
    // The destination's pixel size also steps through the source, hence the need for one shared
    // format.
    const std::size_t pixel = static_cast<std::size_t>(BytesPerPixel(d.format));
    const std::size_t bytes = pixel * static_cast<std::size_t>(c.w);
    // In a bottom-up destination 10 rows high, c.dy = 2 starts at stored row 7 and later rows go
    // to 6, 5 and so on.
    for (std::int64_t i = 0; i < c.h; ++i)
        CopyPixelBytes(dst.rows + RowOffset(d, c.dy + i) + pixel * static_cast<std::size_t>(c.dx),
                       src.rows + RowOffset(s, c.sy + i) + pixel * static_cast<std::size_t>(c.sx), bytes, d.format);
}

void FillWhite(const TargetPicture& picture)
{
    const PictureLayout& l = picture.layout;
    const std::size_t bytes = static_cast<std::size_t>(BytesPerPixel(l.format)) * static_cast<std::size_t>(l.width);
    // One fill across all rows would overwrite the padding between them.
    for (std::int64_t y = 0; y < l.height; ++y) FillWhiteBytes(picture.rows + RowOffset(l, y), bytes);
}

}  // namespace morvex
