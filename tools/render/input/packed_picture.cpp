/*
 * Builds packed DIBs in memory: one zeroed block holding the 40-byte header and the padded rows.
 * The constructor checks the size before it allocates, then writes the header byte by byte.
 * InStorageOrder relies on Row() hiding the storage order to flip a picture.
 */
#include "tools/render/input/packed_picture.h"

#include <algorithm>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

void PutU16(std::uint8_t* p, std::uint32_t v)
{
    // Low byte first, as the DIB header requires, whatever the host's byte order or the alignment
    // of p.
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

PackedPicture::PackedPicture(int width, int height, bool top_down)
    : stride_((static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}),
      width_(width),
      height_(height),
      top_down_(top_down)
{
    CheckPictureSize(width, height, "picture");
    size_ = kInfoHeaderSize + stride_ * static_cast<std::size_t>(height);
    data_.reset(new std::uint8_t[size_]());
    std::uint8_t* h = data_.get();
    const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(size_ - kInfoHeaderSize);
    PutU32(h + 0, kInfoHeaderSize);
    PutU32(h + 4, static_cast<std::uint32_t>(width));
    // A negative height marks top-down rows. The cast keeps its two's complement bits: -200 is
    // stored as 38 FF FF FF.
    PutU32(h + 8, static_cast<std::uint32_t>(top_down ? -height : height));
    PutU16(h + 12, 1);   // planes
    PutU16(h + 14, 24);  // bits per pixel
    PutU32(h + 16, 0);   // BI_RGB
    PutU32(h + 20, pixel_bytes);
    PutU32(h + 24, 2835);  // 72 dpi, in pixels per metre
    PutU32(h + 28, 2835);
}

PackedPicture InStorageOrder(PackedPicture picture, bool top_down)
{
    if (picture.top_down() == top_down) return picture;
    PackedPicture stored(picture.width(), picture.height(), top_down);
    const std::size_t row = 3 * static_cast<std::size_t>(picture.width());
    // Row(y) means the same picture row on both sides, so the copy reverses only the storage.
    // Padding is not copied and stays zero.
    for (int y = 0; y < picture.height(); ++y) std::copy(picture.Row(y), picture.Row(y) + row, stored.Row(y));
    return stored;
}

void CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& what)
{
    if (width <= 0 || height <= 0)
        throw RenderError(what, "width and height must be positive, not " + std::to_string(width) + " x " + std::to_string(height));
    // The sides are tested first, so the product is at most 2^30 and cannot overflow. 32768 x 4096
    // is exactly 2^27 and passes.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        throw RenderError(what, std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels is too large (at most " + std::to_string(kMaxSide) + " per side and " +
                                    std::to_string(kMaxPixels) + " pixels)");
}

}  // namespace morvex::render
