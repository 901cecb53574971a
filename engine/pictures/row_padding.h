// The one rule for row padding, the bytes of a stored row beyond its pixels.
//
// 3-byte frames are DIB rows: where the DIB frame carries the from-picture's
// padding (a copy canvas, a random bar kept as a whole stored row), they
// carry it too, as many bytes as both rows have. A 4-byte canvas's padding
// is never written.
#ifndef MORVEX_ENGINE_PICTURES_ROW_PADDING_H
#define MORVEX_ENGINE_PICTURES_ROW_PADDING_H

#include <algorithm>
#include <cstddef>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// Bytes after a row's pixels that the canvas takes from the from-picture's
// row where the frame carries its padding.
inline std::size_t CarriedPadding(const PictureLayout& canvas, const PictureLayout& from)
{
    if (canvas.format != PixelFormat::kBgr24) return 0;
    const std::int64_t pixels = 3 * std::int64_t{canvas.width};
    return static_cast<std::size_t>(std::min(canvas.stride, from.stride) - pixels);
}

}  // namespace morvex

#endif
