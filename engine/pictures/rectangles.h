// The clipped rectangle primitives the plain executor draws with, on
// pictures of any pixel format: nothing outside either picture's pixel runs
// is read or written (row padding included).
#ifndef MORVEX_ENGINE_PICTURES_RECTANGLES_H
#define MORVEX_ENGINE_PICTURES_RECTANGLES_H

#include <cstdint>

#include "engine/pictures/picture_layout.h"

namespace morvex {

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, clipped
// as ClipCopy clips (copy_clip.h). Both pictures share one pixel format.
void CopyRect(const TargetPicture& dst, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
              const SourcePicture& src, std::int32_t sx, std::int32_t sy);

// Paints every pixel of the picture white (opaque); the padding is left.
void FillWhite(const TargetPicture& picture);

}  // namespace morvex

#endif
