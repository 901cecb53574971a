// --pan-zoom: each picture drifts slowly while it is on screen, from the
// start of the transition that brings it in to the end of the one that
// takes it away, so the motion never stops at a cut: a zoom of 6 % (in or
// out) and a pan in a direction of its own, at a steady speed, sub-pixel.
//
// The picture is fitted once at kMotionZoom times the video's size (so its
// detail stops at that grid's limit), then enlarged once more, kOversample
// times, by swscale's bicubic filter. Each frame is resampled from that
// dense copy by pixman's bilinear filter on its SIMD path, many times
// faster than a separable convolution over the plain fitted copy.
// Bilinear interpolation alone pulses between sharp (on whole-pixel
// offsets) and soft (on half-pixel ones) and skips detail when it shrinks;
// on a copy sampled this far above its detail, neighbouring source pixels
// differ little, so neither shows: the frames stay as steady in sharpness
// as a convolution's, and sharper.
#ifndef MORVEX_RENDER_PAN_ZOOM_H
#define MORVEX_RENDER_PAN_ZOOM_H

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/render/input/packed_picture.h"

struct SwsContext;

namespace morvex::render {

// The moving pictures are fitted at this many times the video's size: the
// deepest zoom shows them at one source pixel a pixel.
constexpr double kMotionZoom = 1.08;
// The least zoom of a drawn motion.
constexpr double kLeastZoom = 1.02;
// Up to this many source pixels a frame pixel (of the dense copy) a frame
// is resampled bilinearly; beyond, by area. A drawn motion's widest view
// comes to kMotionZoom / kLeastZoom x kOversample = 1.59.
constexpr double kBilinearReach = 1.6;
// And their resampled copies are this many times denser. Not 2: then at
// the deepest zoom every output pixel falls on the same bilinear phase and
// the little pulse left adds up over the whole frame; a step of 1.5 to 1.59
// source pixels a pixel puts neighbouring pixels on phases half a pixel
// apart. Denser costs memory (this copy holds 2.25 times the fitted
// picture's pixels, 20 MB at 1080p) and is no steadier.
constexpr double kOversample = 1.5;

// One picture's drift: zoom from `zoom_from` to `zoom_to` (1.02 ... 1.08
// of the frame when drawn from the seed) and its centre from -1 to +1 times
// `pan` (in source pixels, along a direction of its own) about the source's
// centre moved by `centre` (0 for drawn motions; a framed picture's path
// lies where its views are).
struct Motion {
    double zoom_from = 1;
    double zoom_to = 1;
    double pan_x = 0;
    double pan_y = 0;
    double centre_x = 0;
    double centre_y = 0;
};

// A moving picture as the resampler reads it: kOversample times the fitted
// picture's size, 32-bit pixels (x8r8g8b8, the layout pixman's fast filter
// paths take), made once per picture.
class MotionSource {
public:
    // `picture` at MotionSourceSize, either storage order, `density` times
    // denser (1: not enlarged, for drafts). Throws std::bad_alloc.
    explicit MotionSource(const PackedPicture& picture, double density = kOversample);
    // The fitted picture's size, which motions are measured in.
    int fitted_width() const { return fitted_width_; }
    int fitted_height() const { return fitted_height_; }
    // The dense copy's.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }

private:
    int fitted_width_;
    int fitted_height_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// The size the moving pictures are fitted to for a width x height video.
void MotionSourceSize(int width, int height, int& source_width, int& source_height);

// Picture `index`'s motion, the same for the same seed on every machine.
Motion MotionFor(std::uint64_t seed, std::size_t index, int source_width, int source_height);

// Paints moving pictures into frames of one size, band by band: each band
// of rows is resampled into 32-bit pixels (x8r8g8b8, the only kind the
// bilinear filter's fast path writes) and handed on while it is still in
// the core's cache. Keeps the band and the packing's swscale context from
// frame to frame, so that painting a frame allocates nothing. One per
// painting thread.
class MovingPainter {
public:
    // Frames of width x height. Throws std::bad_alloc.
    MovingPainter(int width, int height);
    ~MovingPainter();
    MovingPainter(const MovingPainter&) = delete;
    MovingPainter& operator=(const MovingPainter&) = delete;

    // Picture rows `y` ... `y` + `rows` of a frame in 32-bit pixels, `step`
    // bytes from one row to the next. Bands come top to bottom, all but the
    // last kBandRows high.
    using Band = std::function<void(const std::uint8_t* pixels, int step, int y, int rows)>;
    static constexpr int kBandRows = 16;

    // `source` as seen `progress` (0 ... 1) of the way through `motion`,
    // band by band to `band`. `motion` is in the fitted picture's pixels
    // (MotionSourceSize), whatever the source's density.
    void Paint(const MotionSource& source, const Motion& motion, double progress, const Band& band);
    // The same packed into `frame`'s 24-bit rows (the painter's size,
    // top-down), for the plug-in and the tool's fades to read.
    void Paint(const MotionSource& source, const Motion& motion, double progress, PackedPicture& frame);

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> band_;
    SwsContext* pack_ = nullptr;
};

}  // namespace morvex::render

#endif
