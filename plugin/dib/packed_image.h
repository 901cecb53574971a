// Packed device-independent bitmaps: header fields, size, the layout of
// their rows.
//
// A packed picture is one byte block: a BITMAPINFOHEADER (little-endian),
// then any colour masks or colour table, then the pixel rows. Every size is
// computed in 64 bits so that no header, however hostile, can make it wrap.
#ifndef MORVEX_PLUGIN_DIB_PACKED_IMAGE_H
#define MORVEX_PLUGIN_DIB_PACKED_IMAGE_H

#include <cstddef>
#include <cstdint>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// A packed picture is addressed as raw bytes; its layout is read from the
// header each time, so a pointer to the block's first byte is the picture.
using PackedImage = std::uint8_t;

// Byte offsets of the header fields the plug-in reads.
constexpr std::size_t kBiSize = 0;
constexpr std::size_t kBiWidth = 4;
constexpr std::size_t kBiHeight = 8;
constexpr std::size_t kBiBitCount = 14;
constexpr std::size_t kBiCompression = 16;
constexpr std::size_t kBiSizeImage = 20;
constexpr std::size_t kBiClrUsed = 32;
constexpr std::uint32_t kMinHeaderSize = 40;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t ReadU32(const PackedImage* image, std::size_t offset);
std::int32_t ReadI32(const PackedImage* image, std::size_t offset);
std::uint16_t ReadU16(const PackedImage* image, std::size_t offset);

// Marks a picture whose size cannot be computed: a header shorter than 40
// bytes, a negative width or a height of -2^31.
constexpr std::uint64_t kDibSizeInvalid = ~std::uint64_t{0};

// Colour-table entries: biClrUsed if nonzero, else 1 << bpp for bpp <= 8,
// else 0.
std::uint32_t DibColorCount(const PackedImage* image);

// Stored row length for a bit depth and width, padded to 4 bytes.
std::uint64_t DibStride(std::uint32_t bit_count, std::uint32_t width);

// Bytes from the block's start to the first stored pixel row: the header
// (52 for a 40-byte header with three bit-field masks), then the colour table.
std::uint64_t DibPixelOffset(const PackedImage* image);

// Size of the whole packed picture: header + 4 x colour count + pixel bytes,
// or kDibSizeInvalid.
std::uint64_t DibSize(const PackedImage* image);

// Width and absolute height as the header gives them, whatever the depth
// (a height of -2^31, which has no absolute value, reads as 2^31 - 1).
struct PictureExtent {
    std::int32_t width;
    std::int32_t height;
};
PictureExtent ReadExtent(const PackedImage* image);

// The layout of a picture the plug-in can draw: 24 bits per pixel,
// uncompressed (0 or 3), valid size. Any other picture is not drawable and
// is never addressed; the plug-in reads it once per call.
struct DibLayout {
    std::int32_t width = 0;     // W
    std::int32_t height = 0;    // H, absolute
    bool top_down = false;      // negative biHeight
    std::uint64_t stride = 0;   // bytes per stored row
    std::uint64_t pixel_offset = 0;
};

// Fills `layout` and returns true when the picture is drawable.
bool ReadDibLayout(const PackedImage* image, DibLayout* layout);

// The pixel rows of a drawable DIB as the engine reads them: 3-byte pixels,
// stored row 0 at pixel_offset, every row addressed by the engine's one
// rule (RowOffset, engine/pictures/picture_layout.h).
inline PictureLayout PixelLayout(const DibLayout& g)
{
    PictureLayout l;
    l.width = g.width;
    l.height = g.height;
    l.stride = static_cast<std::int64_t>(g.stride);
    l.top_down = g.top_down;
    l.format = PixelFormat::kBgr24;
    return l;
}

}  // namespace morvex

#endif
