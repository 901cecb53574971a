// Temporary stand-in for the engine's front-end call until the engine's own
// header lands: the same declarations, painted by packing the pictures into
// 24-bit DIBs, painting through PaintFrame and unpacking. Deleted once the
// real call is merged.
#ifndef MORVEX_WEB_ENGINE_SHIM_H
#define MORVEX_WEB_ENGINE_SHIM_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/packed_image.h"
#include "plugin/paint_frame.h"
#include "plugin/transition_catalogue.h"

namespace morvex {

// Paints one transition frame from two RGBA pictures by way of 24-bit DIBs. PaintPixels checks its
// arguments, packs both pictures with PackRgba, has PaintFrame draw into a third buffer, then
// unpacks that buffer into the caller's canvas. The layouts give the sizes and row steps for both
// conversions, while the DIB buffers live only for the call.
enum class PixelFormat : std::uint8_t { kBgr24, kBgra32, kRgba32 };

struct PictureLayout {
    std::int32_t width = 0, height = 0;
    std::int64_t stride = 0;
    bool top_down = true;
    PixelFormat format = PixelFormat::kRgba32;
};
struct SourcePicture { const std::uint8_t* rows = nullptr; PictureLayout layout; };
struct TargetPicture { std::uint8_t* rows = nullptr; PictureLayout layout; };

namespace shim {

inline std::vector<std::uint8_t> PackRgba(const SourcePicture& p)
{
    const auto w = static_cast<std::uint32_t>(p.layout.width);
    const auto h = static_cast<std::uint32_t>(p.layout.height);
    const std::uint64_t stride = DibStride(24, w);
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(40 + stride * h), 0);
    // A negative height marks a DIB as top-down, so source row 0 can be stored first; a height of
    // 2 is written as -2.
    const std::uint32_t fields[] = {40, w, static_cast<std::uint32_t>(-static_cast<std::int32_t>(h))};
    std::memcpy(dib.data(), fields, sizeof fields);
    // Planes and bit count sit at bytes 12 and 14. The rest of the header keeps the vector's
    // zeros, which for the compression field means plain uncompressed pixels.
    const std::uint16_t planes_bits[] = {1, 24};
    std::memcpy(dib.data() + 12, planes_bits, sizeof planes_bits);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* src = p.rows + static_cast<std::int64_t>(y) * p.layout.stride;
        std::uint8_t* dst = dib.data() + 40 + static_cast<std::size_t>(y * stride);
        for (std::uint32_t x = 0; x < w; ++x) {
            // DIB pixels run blue, green, red: RGBA 10, 20, 30, 255 becomes 30, 20, 10, and alpha
            // is dropped.
            dst[3 * x] = src[4 * x + 2];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x];
        }
    }
    return dib;
}

}  // namespace shim

inline bool PaintPixels(int index, const SourcePicture& from, const SourcePicture& to, const TargetPicture& canvas,
                        std::uint32_t a, std::uint32_t b)
{
    // The index tests must come before the catalogue lookup in the same condition. Frames count
    // from 0, so b = 4 accepts a from 0 to 3.
    if (index < 0 || index >= kTransitionCount || b == 0 || a >= b ||
        b > kTransitionCatalogue[index].max_frames || from.rows == nullptr || to.rows == nullptr ||
        canvas.rows == nullptr || from.layout.format != PixelFormat::kRgba32 ||
        canvas.layout.width != from.layout.width || canvas.layout.height != from.layout.height)
        return false;
    std::vector<std::uint8_t> packed_from = shim::PackRgba(from), packed_to = shim::PackRgba(to);
    std::vector<std::uint8_t> frame(packed_from.size());
    // The canvas is written only after this succeeds, so a refused call leaves it unchanged.
    if (PaintFrame(kTransitionCatalogue[index], frame.data(), packed_from.data(), packed_to.data(), a, b) == 0)
        return false;
    const auto w = static_cast<std::uint32_t>(from.layout.width);
    const std::uint64_t stride = DibStride(24, w);
    for (std::int32_t y = 0; y < from.layout.height; ++y) {
        const std::uint8_t* src = frame.data() + 40 + static_cast<std::size_t>(static_cast<std::uint64_t>(y) * stride);
        std::uint8_t* dst = canvas.rows + static_cast<std::int64_t>(y) * canvas.layout.stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            dst[4 * x] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x];
            // Alpha was lost in packing, so every painted pixel comes out opaque.
            dst[4 * x + 3] = 255;
        }
    }
    return true;
}

}  // namespace morvex

#endif
