// Runs of pixels copied within one row, in standard C++: with the
// fast executor's row stores (executors/fast/row_stores.h), the only code
// that knows a pixel's size. A 4-byte run is written opaque (alpha 255)
// whatever the source's alpha; a 3-byte run is a plain block copy.
#ifndef MORVEX_ENGINE_PICTURES_PIXEL_RUNS_H
#define MORVEX_ENGINE_PICTURES_PIXEL_RUNS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// Copies `bytes` bytes of 4-byte pixels (a multiple of 4), alpha set to 255.
void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);

// Copies `bytes` bytes of pixels (and, for 3-byte rows, padding after them).
inline void CopyPixelBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, PixelFormat format)
{
    if (format == PixelFormat::kBgr24)
        std::memcpy(dst, src, bytes);
    else
        CopyOpaque(dst, src, bytes);
}

}  // namespace morvex

#endif
