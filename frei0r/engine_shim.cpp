// Temporary stand-in for the engine's PaintPixels (see engine_shim.h).
#include "frei0r/engine_shim.h"

#include <cstring>
#include <new>

#include "image/packed_image.h"
#include "plugin/paint_frame.h"
#include "plugin/transition_catalogue.h"

namespace morvex {
namespace {

// Both 32-bit formats take the 4-byte branch, and so would a format added to the enum without a
// case here.
std::size_t PixelSize(PixelFormat f) { return f == PixelFormat::kBgr24 ? 3 : 4; }

// Zero width or height passes. The product is taken in 64 bits, so a huge width cannot wrap to a
// small minimum, and a negative stride fails because row order is carried by top_down alone. A
// kBgr24 row of width 5 needs a stride of at least 15.
bool LayoutValid(const PictureLayout& l)
{
    return l.width >= 0 && l.height >= 0 &&
           l.stride >= static_cast<std::int64_t>(l.width) * static_cast<std::int64_t>(PixelSize(l.format));
}

// Writes the low byte first whatever the machine's byte order, and p need not be aligned.
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A top-down 24-bit packed picture of the layout's size.
std::uint8_t* NewDib(const PictureLayout& l, std::uint64_t* stride_out)
{
    const std::uint64_t stride = DibStride(24, static_cast<std::uint32_t>(l.width));
    const std::uint64_t size = 40 + stride * static_cast<std::uint64_t>(l.height);
    // The trailing parentheses zero the block, so header fields not set below and the row padding
    // read as 0. The caller owns the block and frees it with delete[].
    auto* dib = new (std::nothrow) std::uint8_t[size]();
    if (dib == nullptr) return nullptr;
    PutU32(dib + kBiSize, 40);
    PutU32(dib + kBiWidth, static_cast<std::uint32_t>(l.width));
    // A negative height marks the rows as top-down, which is why row y can be found at 40 + y *
    // stride both when packing and when unpacking.
    PutU32(dib + kBiHeight, static_cast<std::uint32_t>(-l.height));
    dib[12] = 1;
    dib[kBiBitCount] = 24;
    *stride_out = stride;
    return dib;
}

const std::uint8_t* StoredRowOf(const SourcePicture& p, std::int32_t y)
{
    // In a bottom-up picture the top row is stored last: with height 3, y = 0 gives k = 2.
    const std::int64_t k = p.layout.top_down ? y : p.layout.height - 1 - y;
    return p.rows + k * p.layout.stride;
}

// Copies the first three bytes of each pixel in their given order and drops a fourth. RGBA
// therefore travels as R, G, B and is written back in that same order, so no swizzle is needed.
// Returns null when memory runs out.
std::uint8_t* Pack(const SourcePicture& p)
{
    std::uint64_t stride = 0;
    std::uint8_t* dib = NewDib(p.layout, &stride);
    if (dib == nullptr) return nullptr;
    const std::size_t px = PixelSize(p.layout.format);
    for (std::int32_t y = 0; y < p.layout.height; ++y) {
        const std::uint8_t* src = StoredRowOf(p, y);
        std::uint8_t* dst = dib + 40 + static_cast<std::uint64_t>(y) * stride;
        for (std::int32_t x = 0; x < p.layout.width; ++x)
            std::memcpy(dst + 3 * static_cast<std::size_t>(x), src + px * static_cast<std::size_t>(x), 3);
    }
    return dib;
}

}  // namespace

// Each check comes before the first allocation, and painting goes to a private frame, so a false
// return leaves the canvas untouched.
bool PaintPixels(int index, const SourcePicture& from, const SourcePicture& to, const TargetPicture& canvas,
                 std::uint32_t a, std::uint32_t b)
{
    if (index < 0 || index >= kTransitionCount) return false;
    const TransitionEntry& row = kTransitionCatalogue[index];
    if (b == 0 || a >= b || b > row.max_frames) return false;
    if (from.rows == nullptr || to.rows == nullptr || canvas.rows == nullptr) return false;
    if (!LayoutValid(from.layout) || !LayoutValid(to.layout) || !LayoutValid(canvas.layout)) return false;
    // One format is required throughout because channel order is never converted. The canvas must
    // match the from-picture's size, while the to-picture may have another size.
    if (from.layout.format != to.layout.format || from.layout.format != canvas.layout.format ||
        canvas.layout.width != from.layout.width || canvas.layout.height != from.layout.height)
        return false;
    std::uint8_t* from_dib = Pack(from);
    std::uint8_t* to_dib = Pack(to);
    std::uint64_t stride = 0;
    std::uint8_t* frame = NewDib(canvas.layout, &stride);
    // The three allocations are tested together here; the short circuit keeps PaintFrame from
    // receiving a null block, and delete[] below accepts null.
    bool ok = from_dib != nullptr && to_dib != nullptr && frame != nullptr &&
              PaintFrame(row, frame, from_dib, to_dib, a, b) != 0;
    if (ok) {
        const std::size_t px = PixelSize(canvas.layout.format);
        for (std::int32_t y = 0; y < canvas.layout.height; ++y) {
            const std::int64_t k = canvas.layout.top_down ? y : canvas.layout.height - 1 - y;
            std::uint8_t* dst = canvas.rows + k * canvas.layout.stride;
            const std::uint8_t* src = frame + 40 + static_cast<std::uint64_t>(y) * stride;
            for (std::int32_t x = 0; x < canvas.layout.width; ++x) {
                std::memcpy(dst + px * static_cast<std::size_t>(x), src + 3 * static_cast<std::size_t>(x), 3);
                // The source alpha was dropped in packing, so 4-byte pixels are written as opaque.
                if (px == 4) dst[4 * static_cast<std::size_t>(x) + 3] = 255;
            }
        }
    }
    delete[] from_dib;
    delete[] to_dib;
    delete[] frame;
    return ok;
}

}  // namespace morvex
