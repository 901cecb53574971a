// The tool's one picture type: a packed 24-bit DIB (a 40-byte
// BITMAPINFOHEADER followed directly by the pixel rows), exactly what the
// plug-in takes and paints. Decoders write into it, the plug-in reads it,
// frames come back in it, and encoders read its rows in place.
#ifndef MORVEX_RENDER_PACKED_PICTURE_H
#define MORVEX_RENDER_PACKED_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace morvex::render {

// Largest picture the tool accepts: each side at most 32768 pixels and at
// most 2^27 pixels in all, so that a packed picture (and its size, which the
// plug-in answers as 32 bits) stays well below 4 GiB.
constexpr std::int64_t kMaxSide = 32768;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

constexpr std::size_t kInfoHeaderSize = 40;

class PackedPicture {
public:
    PackedPicture() = default;
    // A zero-filled picture with a complete header. `top_down` selects the
    // storage order (negative biHeight). Throws std::bad_alloc.
    PackedPicture(int width, int height, bool top_down);

    int width() const { return width_; }
    int height() const { return height_; }
    bool top_down() const { return top_down_; }
    bool empty() const { return size_ == 0; }

    // Bytes of one stored row: 3 x width padded to a multiple of 4.
    std::size_t stride() const { return stride_; }
    // The whole packed block: header and rows.
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

    // Picture row y (0 = top) whatever the storage order; blue, green, red.
    std::uint8_t* Row(int y) { return data_.get() + RowOffset(y); }
    const std::uint8_t* Row(int y) const { return data_.get() + RowOffset(y); }
    // Distance in bytes from picture row y to row y + 1: negative for
    // bottom-up storage. Encoders take Row(0) and this step.
    std::ptrdiff_t RowStep() const
    {
        return top_down_ ? static_cast<std::ptrdiff_t>(stride_) : -static_cast<std::ptrdiff_t>(stride_);
    }

private:
    std::size_t RowOffset(int y) const
    {
        const std::size_t stored = top_down_ ? static_cast<std::size_t>(y) : static_cast<std::size_t>(height_ - 1 - y);
        return kInfoHeaderSize + stored * stride_;
    }

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool top_down_ = false;
};

// `picture` stored in `top_down` order: itself when it is, else its rows
// copied in the other order.
PackedPicture InStorageOrder(PackedPicture picture, bool top_down);

// Throws RenderError naming `what` when a width x height picture is outside
// the limits above.
void CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& what);

}  // namespace morvex::render

#endif
