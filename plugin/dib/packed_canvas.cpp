/*
 * Seeds the canvas with from-picture bytes, as many as its header dictates.
 */
#include "plugin/dib/packed_canvas.h"

#include <cstring>

namespace morvex {

void PrepareCopyCanvas(PackedImage* canvas, const PackedImage* from)
{
    // Needs a computable size: kDibSizeInvalid would become a huge length.
    std::memcpy(canvas, from, static_cast<std::size_t>(DibSize(from)));
}

void PrepareBlankCanvas(PackedImage* canvas, const PackedImage* from)
{
    std::memcpy(canvas, from, ReadU32(from, kBiSize));
}

}  // namespace morvex
