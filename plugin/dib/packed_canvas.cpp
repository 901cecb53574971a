#include "plugin/dib/packed_canvas.h"

#include <cstring>

#include "plugin/dib/rect24.h"

namespace morvex {

void PrepareCopyCanvas(PackedImage* canvas, const PackedImage* from)
{
    std::memcpy(canvas, from, static_cast<std::size_t>(DibSize(from)));
}

void PrepareBlankCanvas(PackedImage* canvas, const PackedImage* from, const PackedImage* to)
{
    std::memcpy(canvas, from, ReadU32(from, kBiSize));
    const PictureExtent size = ReadExtent(canvas);
    // Results ignored: a picture that cannot be drawn simply is not painted.
    FillRect24(canvas, 0x00FFFFFFu, 0, 0, size.width, size.height);
    CopyRect24(canvas, 0, 0, size.width, size.height, to, 0, 0);
}

}  // namespace morvex
