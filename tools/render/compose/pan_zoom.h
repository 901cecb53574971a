// --pan-zoom: each picture drifts slowly while it is on screen, from the
// start of the transition that brings it in to the end of the one that
// takes it away, so the motion never stops at a cut: a zoom of 6 % (in or
// out) and a pan in a direction of its own, at a steady speed, sub-pixel.
//
// Each frame is resampled from a copy of the picture fitted once at
// kMotionZoom times the video's size, through pixman's separable
// convolution: a linear (tent) reconstruction kernel integrated over each
// output pixel's footprint (box sampling), at 16 sub-pixel phases. Every
// output pixel then weighs the source the same way whatever the sub-pixel
// phase of the motion, so fine detail neither flickers (as point sampling,
// nearest or bilinear, does when it skips source pixels) nor pulses between
// sharp and soft (as plain bilinear interpolation does between whole and
// half pixel offsets). A cubic reconstruction looked no different on
// photos at these scales (0.93 to 1) and took 2.8 times the time.
#ifndef MORVEX_RENDER_PAN_ZOOM_H
#define MORVEX_RENDER_PAN_ZOOM_H

#include <cstdint>
#include <vector>

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// The moving pictures are fitted at this many times the video's size: the
// deepest zoom shows them at one source pixel a pixel.
constexpr double kMotionZoom = 1.08;

// One picture's drift: zoom from `zoom_from` to `zoom_to` (1.02 ... 1.08
// of the frame) and its centre from -1 to +1 times `pan` (in source
// pixels, along a direction of its own).
struct Motion {
    double zoom_from = 1;
    double zoom_to = 1;
    double pan_x = 0;
    double pan_y = 0;
};

// A moving picture as the resampler reads it: 32-bit pixels (x8r8g8b8),
// the layout pixman's fast filter paths take, made once per picture.
class MotionSource {
public:
    // `picture` at MotionSourceSize, either storage order.
    explicit MotionSource(const PackedPicture& picture);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// The size the moving pictures are fitted to for a width x height video.
void MotionSourceSize(int width, int height, int& source_width, int& source_height);

// Picture `index`'s motion, the same for the same seed on every machine.
Motion MotionFor(std::uint64_t seed, std::size_t index, int source_width, int source_height);

// `source` (MotionSourceSize) as seen `progress` (0 ... 1) of the way
// through `motion`, into `frame` (the video's size, top-down).
void PaintMoving(const MotionSource& source, const Motion& motion, double progress, PackedPicture& frame);

}  // namespace morvex::render

#endif
