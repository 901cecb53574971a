// The clipped rectangle primitives the plain executor draws with, on
// pictures of any pixel format. They own all clipping, by one rule
// (ClipCopy, copy_clip.h): callers pass any rectangle, and nothing outside
// either picture's pixel runs is read or written (row padding included).
#ifndef MORVEX_ENGINE_PICTURES_RECTANGLES_H
#define MORVEX_ENGINE_PICTURES_RECTANGLES_H

#include <cstdint>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, clipped
// as ClipCopy clips. Both pictures share one pixel format.
void CopyRect24(const TargetPicture& dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                const SourcePicture& src, std::int32_t sx, std::int32_t sy);

// Paints the w x h rectangle at (x, y) with a 0x00BBGGRR colour (red in the
// low byte; opaque in the 4-byte formats), clipped as a copy of that
// rectangle within the picture is: to the picture's size first, then
// shortened by a negative offset, so x = -5, w = 100 on a 40-wide picture
// fills 35 pixels.
void FillRect24(const TargetPicture& picture, std::uint32_t color, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h);

// The blank canvas's colour.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

}  // namespace morvex

#endif
