/*
 * Fills a rectangle of a 24-bit picture with one colour, limiting it in 64-bit arithmetic before
 * any pixel address is formed.
 */
#include <algorithm>
#include <cstring>

#include "plugin/dib/rect24.h"

namespace morvex {

std::int32_t FillRect24(PackedImage* image, std::uint32_t color, std::int32_t x_in,
                        std::int32_t y_in, std::int32_t w_in, std::int32_t h_in)
{
    DibLayout g;
    if (image == nullptr || !ReadDibLayout(image, &g)) return 0;
    std::int64_t x = x_in, y = y_in;
    std::int64_t w = std::min<std::int64_t>(w_in, g.width);
    std::int64_t h = std::min<std::int64_t>(h_in, g.height);
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    // Cuts the far edge: in a picture 10 wide, x = 8 and w = 5 leave w = 2.
    w = std::min<std::int64_t>(w, g.width - x);
    h = std::min<std::int64_t>(h, g.height - y);
    // An empty result still counts as success, and leaving here keeps PictureRow from being given
    // a row outside the picture.
    if (w <= 0 || h <= 0 || x >= g.width || y >= g.height) return 1;

    // Build the first row pixel by pixel, then block-copy it to the others.
    PackedImage* first = PictureRow(image, g, y) + 3 * x;
    // Stored order is blue, green, red: 0x00FF8000 becomes FF, 80, 00.
    const PackedImage pixel[3] = {static_cast<PackedImage>(color >> 16),
                                  static_cast<PackedImage>(color >> 8),
                                  static_cast<PackedImage>(color)};
    for (std::int64_t i = 0; i < w; ++i) std::memcpy(first + 3 * i, pixel, 3);
    const std::size_t bytes = static_cast<std::size_t>(3 * w);
    for (std::int64_t i = 1; i < h; ++i) std::memcpy(PictureRow(image, g, y + i) + 3 * x, first, bytes);
    return 1;
}

}  // namespace morvex
