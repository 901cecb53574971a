// Runs of pixels copied or filled within one row, as the plain executor
// and the rectangle primitives write them. A 4-byte run is written opaque
// (alpha 255) whatever the source's alpha; a 3-byte run is a plain block
// copy (row_stores.h, with ordinary stores).
#ifndef MORVEX_ENGINE_PICTURES_PIXEL_RUNS_H
#define MORVEX_ENGINE_PICTURES_PIXEL_RUNS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/pictures/picture_layout.h"
#include "engine/pictures/row_stores.h"

namespace morvex {

// Copies `bytes` bytes of pixels (and, for 3-byte rows, padding after them).
inline void CopyPixelBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, PixelFormat format)
{
    CopySpan(dst, src, bytes, StoreKind::kOrdinary, format != PixelFormat::kBgr24);
}

// Paints `bytes` bytes of pixels white (and opaque): every byte 0xFF in
// every format.
inline void FillWhiteBytes(std::uint8_t* dst, std::size_t bytes) { std::memset(dst, 0xFF, bytes); }

}  // namespace morvex

#endif
