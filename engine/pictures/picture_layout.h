// How a picture's pixels lie in memory, as every front end hands them to the
// engine: size, row step, storage order and pixel format, read and checked
// once by the front end. Picture row y = 0 is the top row in either order.
#ifndef MORVEX_ENGINE_PICTURES_PICTURE_LAYOUT_H
#define MORVEX_ENGINE_PICTURES_PICTURE_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace morvex {

// How a pixel's bytes lie in memory. Every picture of one call shares one format.
enum class PixelFormat : std::uint8_t {
    kBgr24,   // 3 bytes: blue, green, red (DIB rows)
    kBgra32,  // 4 bytes: blue, green, red, alpha
    kRgba32,  // 4 bytes: red, green, blue, alpha (a canvas's ImageData, frei0r RGBA8888)
};

// A picture's pixels as the engine reads or writes them; its layout is read and validated once by the front end.
struct PictureLayout {
    std::int32_t width = 0, height = 0;   // pixels; height >= 0
    std::int64_t stride = 0;              // bytes from one stored row to the next, >= width * bytes per pixel
    bool top_down = true;                 // stored row 0 is the top row (picture row y = 0)
    PixelFormat format = PixelFormat::kRgba32;
};
// rows: stored row 0. alpha_opaque: every alpha byte of a 4-byte picture's
// pixels is already 255, so that its pixels may be copied as they are.
struct SourcePicture {
    const std::uint8_t* rows = nullptr;
    PictureLayout layout;
    bool alpha_opaque = false;
};
struct TargetPicture { std::uint8_t* rows = nullptr; PictureLayout layout; };

constexpr int BytesPerPixel(PixelFormat format) { return format == PixelFormat::kBgr24 ? 3 : 4; }

// Stored row number of picture row y.
inline std::int64_t StoredRow(const PictureLayout& layout, std::int64_t y)
{
    return layout.top_down ? y : layout.height - 1 - y;
}

// Byte offset of picture row y from stored row 0.
inline std::ptrdiff_t RowOffset(const PictureLayout& layout, std::int64_t y)
{
    return static_cast<std::ptrdiff_t>(StoredRow(layout, y) * layout.stride);
}

// Change of a picture's row offset when the canvas moves one stored row on
// (one picture row down for a top-down canvas, up for a bottom-up one).
inline std::ptrdiff_t RowStep(const PictureLayout& canvas, const PictureLayout& picture)
{
    const auto stride = static_cast<std::ptrdiff_t>(picture.stride);
    return canvas.top_down == picture.top_down ? stride : -stride;
}

// Whether a picture has any pixel. A frame of zero width or height paints
// nothing, however large the other dimension, so that no geometry walks
// 2^31 - 1 empty rows or columns.
inline bool HasPixels(const PictureLayout& layout) { return layout.width > 0 && layout.height > 0; }

}  // namespace morvex

#endif
