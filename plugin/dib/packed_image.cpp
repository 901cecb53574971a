/*
 * Decodes the header of a packed picture and derives its colour count, row length, pixel offset
 * and total size. Fields are assembled from single bytes, and the size and layout functions build
 * on those reads. DibSize works for other depths too, while ReadDibLayout admits only 24-bit
 * pictures. No function is told the block's length, so the caller must supply at least the 40
 * header bytes.
 */
#include "plugin/dib/packed_image.h"

#include <cstring>

namespace morvex {

std::uint32_t ReadU32(const PackedImage* image, std::size_t offset)
{
    const PackedImage* p = image + offset;
    // Joining bytes by shifts gives the little-endian value on any host and needs no alignment: 28
    // 00 00 00 reads as 40.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t ReadI32(const PackedImage* image, std::size_t offset)
{
    const std::uint32_t bits = ReadU32(image, offset);
    std::int32_t value;
    // Copying the bits keeps the sign without an out-of-range conversion: 0xFFFFFFFF becomes -1.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint16_t ReadU16(const PackedImage* image, std::size_t offset)
{
    const PackedImage* p = image + offset;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t DibColorCount(const PackedImage* image)
{
    const std::uint32_t used = ReadU32(image, kBiClrUsed);
    // A nonzero count is taken as it is at any depth, so even a 24-bit picture can have a table
    // that moves its pixels.
    if (used != 0) return used;
    const std::uint32_t bit_count = ReadU16(image, kBiBitCount);
    if (bit_count <= 8) return std::uint32_t{1} << bit_count;
    return 0;
}

std::uint64_t DibStride(std::uint32_t bit_count, std::uint32_t width)
{
    // Rounds up to 4 bytes: 5 pixels of 24 bits are 120, plus 31 is 151, shifted 18, masked 16.
    return ((std::uint64_t{bit_count} * width + 31) >> 3) & ~std::uint64_t{3};
}

namespace {

bool SizeComputable(const PackedImage* image)
{
    return ReadU32(image, kBiSize) >= kMinHeaderSize && ReadI32(image, kBiWidth) >= 0 &&
           ReadI32(image, kBiHeight) != INT32_MIN;
}

std::uint64_t AbsoluteHeight(const PackedImage* image)
{
    const std::int64_t height = ReadI32(image, kBiHeight);
    // The value is already 64 bits wide, so even -2^31 could be negated here.
    return static_cast<std::uint64_t>(height < 0 ? -height : height);
}

bool UsesComputedPixelSize(std::uint32_t compression)
{
    return compression == kBiRgb || compression == kBiBitfields;
}

}  // namespace

std::uint64_t DibPixelOffset(const PackedImage* image)
{
    const std::uint32_t header_size = ReadU32(image, kBiSize);
    const std::uint32_t compression = ReadU32(image, kBiCompression);
    // A 40-byte header with bit fields is followed by the three 32-bit masks.
    const std::uint64_t header_bytes =
        (compression == kBiBitfields && header_size == kMinHeaderSize) ? 52 : header_size;
    // An 8-bit picture with a 40-byte header and biClrUsed 0 has 256 entries, so its pixels start
    // at 40 + 1024 = 1064.
    return header_bytes + 4 * std::uint64_t{DibColorCount(image)};
}

std::uint64_t DibSize(const PackedImage* image)
{
    // The marker is the largest 64-bit value, so npiInitialize's upper limit refuses it without a
    // separate test.
    if (!SizeComputable(image)) return kDibSizeInvalid;
    const std::uint32_t compression = ReadU32(image, kBiCompression);
    const std::uint64_t pixel_bytes =
        UsesComputedPixelSize(compression)
            ? AbsoluteHeight(image) * DibStride(ReadU16(image, kBiBitCount),
                                                static_cast<std::uint32_t>(ReadI32(image, kBiWidth)))
            : ReadU32(image, kBiSizeImage);
    return DibPixelOffset(image) + pixel_bytes;
}

PictureExtent ReadExtent(const PackedImage* image)
{
    const std::int32_t height = ReadI32(image, kBiHeight);
    return {ReadI32(image, kBiWidth), height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height)};
}

bool ReadDibLayout(const PackedImage* image, DibLayout* layout)
{
    if (image == nullptr || !SizeComputable(image)) return false;
    // Only uncompressed rows are sure to lie inside the block DibSize
    // measures: for other compressions the block ends after biSizeImage bytes.
    if (ReadU16(image, kBiBitCount) != 24 || !UsesComputedPixelSize(ReadU32(image, kBiCompression)))
        return false;
    const std::int32_t height = ReadI32(image, kBiHeight);
    layout->width = ReadI32(image, kBiWidth);
    // SizeComputable has ruled out -2^31, so the negation fits; -480 gives height 480 with
    // top_down set.
    layout->height = height < 0 ? -height : height;
    layout->top_down = height < 0;
    layout->stride = DibStride(24, static_cast<std::uint32_t>(layout->width));
    layout->pixel_offset = DibPixelOffset(image);
    return true;
}

}  // namespace morvex
