// Picture scaling: a separable triangle filter widened to the scale factor,
// so that shrinking averages every source pixel and enlarging interpolates
// linearly. Used to fit the to-picture and to make thumbnails.
#ifndef MORVEX_RENDER_RESAMPLE_H
#define MORVEX_RENDER_RESAMPLE_H

#include "tools/render/packed_picture.h"

namespace morvex::render {

// A rectangle of source pixels in real coordinates (0,0 is the top-left
// corner of the top-left pixel).
struct SourceRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Scales the `region` of `source` to a width x height picture in the given
// storage order.
PackedPicture Resample(const PackedPicture& source, const SourceRect& region, int width, int height,
                       bool top_down);

// The fitting rule for a to-picture whose size differs from the
// from-picture's: scale it uniformly until it covers width x height, centre
// it, and crop what overflows (no borders, no distortion).
PackedPicture FitToSize(const PackedPicture& picture, int width, int height);

// The largest size with the picture's proportions inside max_width x
// max_height (each side at least 1).
void FitInside(int width, int height, int max_width, int max_height, int& out_width, int& out_height);

}  // namespace morvex::render

#endif
