#include "tools/render/compose/pan_zoom.h"

#include <pixman.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "tools/render/input/seeded_sequence.h"

namespace morvex::render {
namespace {

// Of the room the least zoom leaves around the crop, the pan uses this much.
constexpr double kPanShare = 0.9;
struct ImageFree {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageFree>;

Image Bits(pixman_format_code_t format, int width, int height, void* bits, std::size_t stride)
{
    Image image(pixman_image_create_bits(format, width, height, static_cast<std::uint32_t*>(bits),
                                         static_cast<int>(stride)));
    if (!image) throw std::bad_alloc();
    return image;
}

struct ScalerFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;

}  // namespace

MotionSource::MotionSource(const PackedPicture& picture, double density)
    : fitted_width_(picture.width()),
      fitted_height_(picture.height()),
      width_(static_cast<int>(std::lround(fitted_width_ * density))),
      height_(static_cast<int>(std::lround(fitted_height_ * density))),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
{
    // Enlarged by swscale's bicubic filter on planar RGB, each colour on
    // its own, in three calls: to planes, enlarged, to x8r8g8b8 (blue,
    // green, red and a filler byte on a little-endian machine). Scaling the
    // packed pixels in one call took three times as long, and libvips's
    // bicubic affine seventeen times the CPU time.
    const auto planes = [](std::vector<std::uint8_t>& bytes, int width, int height, std::uint8_t* data[4],
                           int step[4]) {
        const std::size_t plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        bytes.resize(3 * plane);
        for (int i = 0; i < 4; ++i) {
            data[i] = i < 3 ? bytes.data() + static_cast<std::size_t>(i) * plane : nullptr;
            step[i] = i < 3 ? width : 0;
        }
    };
    std::vector<std::uint8_t> fitted, dense;
    std::uint8_t* fitted_planes[4];
    std::uint8_t* dense_planes[4];
    int fitted_steps[4], dense_steps[4];
    planes(fitted, fitted_width_, fitted_height_, fitted_planes, fitted_steps);
    planes(dense, width_, height_, dense_planes, dense_steps);
    const std::uint8_t* rows[4] = {picture.Row(0), nullptr, nullptr, nullptr};
    const int row_steps[4] = {static_cast<int>(picture.RowStep()), 0, 0, 0};
    std::uint8_t* out[4] = {reinterpret_cast<std::uint8_t*>(pixels_.data()), nullptr, nullptr, nullptr};
    const int out_steps[4] = {4 * width_, 0, 0, 0};
    // Exact rounding and the same bytes on every machine.
    constexpr int kFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT;
    const Scaler split(sws_getContext(fitted_width_, fitted_height_, AV_PIX_FMT_BGR24, fitted_width_, fitted_height_,
                                      AV_PIX_FMT_GBRP, kFlags, nullptr, nullptr, nullptr));
    const Scaler enlarge(sws_getContext(fitted_width_, fitted_height_, AV_PIX_FMT_GBRP, width_, height_,
                                        AV_PIX_FMT_GBRP, kFlags, nullptr, nullptr, nullptr));
    const Scaler pack(sws_getContext(width_, height_, AV_PIX_FMT_GBRP, width_, height_, AV_PIX_FMT_BGR0, kFlags,
                                     nullptr, nullptr, nullptr));
    if (!split || !enlarge || !pack) throw std::bad_alloc();
    sws_scale(split.get(), rows, row_steps, 0, fitted_height_, fitted_planes, fitted_steps);
    sws_scale(enlarge.get(), fitted_planes, fitted_steps, 0, fitted_height_, dense_planes, dense_steps);
    sws_scale(pack.get(), dense_planes, dense_steps, 0, height_, out, out_steps);
}

void MotionSourceSize(int width, int height, int& source_width, int& source_height)
{
    source_width = static_cast<int>(std::ceil(width * kMotionZoom));
    source_height = static_cast<int>(std::ceil(height * kMotionZoom));
}

Motion MotionFor(std::uint64_t seed, std::size_t index, int source_width, int source_height)
{
    // One sequence per picture, so that a picture's motion does not depend
    // on how many were drawn before it.
    SeededSequence sequence(seed ^ (0xA24BAED4963EE407ULL * (index + 1)));
    Motion m;
    const bool zoom_in = sequence.Below(2) == 0;
    m.zoom_from = zoom_in ? kLeastZoom : kMotionZoom;
    m.zoom_to = zoom_in ? kMotionZoom : kLeastZoom;
    const double angle = 2 * M_PI * sequence.Unit();
    // Room on each side of the crop at the least zoom, in source pixels.
    const double room_x = source_width * (1 - 1 / kLeastZoom) / 2;
    const double room_y = source_height * (1 - 1 / kLeastZoom) / 2;
    m.pan_x = kPanShare * room_x * std::cos(angle);
    m.pan_y = kPanShare * room_y * std::sin(angle);
    return m;
}

MovingPainter::MovingPainter(int width, int height)
    : width_(width), height_(height), band_(static_cast<std::size_t>(width) * kBandRows)
{
    // swscale's unscaled shuffle: twice as fast as pixman's packing.
    pack_ = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_BGR24, SWS_POINT | SWS_BITEXACT,
                           nullptr, nullptr, nullptr);
    if (pack_ == nullptr) throw std::bad_alloc();
}

MovingPainter::~MovingPainter() { sws_freeContext(pack_); }

void MovingPainter::Paint(const MotionSource& source, const Motion& motion, double progress, const Band& band)
{
    const double zoom = motion.zoom_from + (motion.zoom_to - motion.zoom_from) * progress;
    const double along = 2 * progress - 1;
    // The crop, in the fitted picture's pixels: its size over the zoom, its
    // centre panned.
    const double crop_width = source.fitted_width() / zoom;
    const double scale = crop_width / width_;
    const double left = source.fitted_width() / 2.0 + motion.centre_x + along * motion.pan_x - crop_width / 2;
    const double top = source.fitted_height() / 2.0 + motion.centre_y + along * motion.pan_y - scale * height_ / 2;
    // The same crop in the dense copy (pixel edges at whole coordinates, so
    // the two differ by a scale alone).
    const double dense_x = static_cast<double>(source.width()) / source.fitted_width();
    const double dense_y = static_cast<double>(source.height()) / source.fitted_height();

    const Image from = Bits(PIXMAN_x8r8g8b8, source.width(), source.height(),
                            const_cast<std::uint32_t*>(source.pixels()), 4 * static_cast<std::size_t>(source.width()));
    pixman_f_transform forward;
    pixman_f_transform_init_scale(&forward, scale * dense_x, scale * dense_y);
    pixman_f_transform_translate(&forward, nullptr, left * dense_x, top * dense_y);
    pixman_transform transform;
    pixman_transform_from_pixman_f_transform(&transform, &forward);
    pixman_image_set_transform(from.get(), &transform);
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    // Bilinear sampling reads two source pixels across for each frame
    // pixel: it keeps every detail up to kBilinearReach source pixels a
    // frame pixel, which drawn motions never pass. A framed picture's wide
    // views pass it: those frames are filtered by area (a tent integrated
    // over each frame pixel), slower, so that their detail does not shimmer.
    const double reach = std::max(scale * dense_x, scale * dense_y);
    if (reach > kBilinearReach) {
        int count = 0;
        pixman_fixed_t* filter = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(scale * dense_x), pixman_double_to_fixed(scale * dense_y),
            PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 2, 2);
        if (filter == nullptr) throw std::bad_alloc();
        pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, filter, count);
        std::free(filter);
    } else {
        pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }

    const int step = 4 * width_;
    const Image band_image = Bits(PIXMAN_x8r8g8b8, width_, kBandRows, band_.data(), static_cast<std::size_t>(step));
    for (int y = 0; y < height_; y += kBandRows) {
        const int rows = std::min(kBandRows, height_ - y);
        pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, band_image.get(), 0, y, 0, 0, 0, 0, width_, rows);
        band(reinterpret_cast<const std::uint8_t*>(band_.data()), step, y, rows);
    }
}

void MovingPainter::Paint(const MotionSource& source, const Motion& motion, double progress, PackedPicture& frame)
{
    std::uint8_t* frame_rows[4] = {frame.Row(0), nullptr, nullptr, nullptr};
    const int frame_step[4] = {static_cast<int>(frame.stride()), 0, 0, 0};
    Paint(source, motion, progress, [&](const std::uint8_t* pixels, int step, int y, int rows) {
        const std::uint8_t* band_rows[4] = {pixels, nullptr, nullptr, nullptr};
        const int band_step[4] = {step, 0, 0, 0};
        // A slice of rows y ... y + rows: swscale writes it at row y.
        sws_scale(pack_, band_rows, band_step, y, rows, frame_rows, frame_step);
    });
}

}  // namespace morvex::render
