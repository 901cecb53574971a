#include "tools/render/compose/pan_zoom.h"

#include <pixman.h>
#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "tools/render/cli/render_error.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/input/seeded_sequence.h"

namespace morvex::render {
namespace {

using vips::VError;
using vips::VImage;

constexpr double kLeastZoom = 1.02;
// Of the room the least zoom leaves around the crop, the pan uses this much.
constexpr double kPanShare = 0.9;
// Rows resampled at a time: a band of 32-bit pixels small enough to stay
// in the core's cache until it is packed into the frame's 24-bit rows.
constexpr int kBandRows = 16;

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

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

}  // namespace

MotionSource::MotionSource(const PackedPicture& picture)
    : fitted_width_(picture.width()),
      fitted_height_(picture.height()),
      width_(static_cast<int>(std::lround(fitted_width_ * kOversample))),
      height_(static_cast<int>(std::lround(fitted_height_ * kOversample)))
{
    // The rows as 4-byte pixels, blue, green, red and a filler: the byte
    // order of pixman's x8r8g8b8 on a little-endian machine, which libvips
    // then enlarges band by band without knowing which is which.
    std::vector<std::uint8_t> packed(4 * static_cast<std::size_t>(fitted_width_) * static_cast<std::size_t>(fitted_height_));
    for (int y = 0; y < fitted_height_; ++y) {
        const std::uint8_t* row = picture.Row(y);
        std::uint8_t* out = packed.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(fitted_width_);
        for (int x = 0; x < fitted_width_; ++x, row += 3, out += 4) out[0] = row[0], out[1] = row[1], out[2] = row[2], out[3] = 255;
    }
    const double sx = static_cast<double>(width_) / fitted_width_, sy = static_cast<double>(height_) / fitted_height_;
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    try {
        // Pixel centres aligned, (x + 1/2) x scale - 1/2, as FitPicture
        // enlarges (libvips 8.14's resize would shift the result).
        const VImage dense =
            VImage::new_from_memory(packed.data(), packed.size(), fitted_width_, fitted_height_, 4, VIPS_FORMAT_UCHAR)
                .affine({sx, 0, 0, sy}, VImage::option()
                                            ->set("interpolate", vips::VInterpolate::new_from_name("bicubic"))
                                            ->set("odx", (sx - 1) / 2)
                                            ->set("ody", (sy - 1) / 2)
                                            ->set("oarea", std::vector<int>{0, 0, width_, height_})
                                            ->set("extend", VIPS_EXTEND_COPY));
        std::size_t size = 0;
        const std::unique_ptr<void, GFree> pixels(dense.write_to_memory(&size));
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        if (size != 4 * pixels_.size()) throw VError("unexpected pixel layout");
        std::memcpy(pixels_.data(), pixels.get(), size);
    } catch (const VError& e) {
        throw RenderError("enlarging a moving picture", LibraryMessage(e.what()));
    }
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

void PaintMoving(const MotionSource& source, const Motion& motion, double progress, PackedPicture& frame)
{
    const double zoom = motion.zoom_from + (motion.zoom_to - motion.zoom_from) * progress;
    const double along = 2 * progress - 1;
    // The crop, in the fitted picture's pixels: its size over the zoom, its
    // centre panned.
    const double crop_width = source.fitted_width() / zoom;
    const double scale = crop_width / frame.width();
    const double left = source.fitted_width() / 2.0 + along * motion.pan_x - crop_width / 2;
    const double top = source.fitted_height() / 2.0 + along * motion.pan_y - scale * frame.height() / 2;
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
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);

    // Resampled into 32-bit pixels (the filter's fast path writes no
    // other), then packed into the frame's 24-bit rows, band by band.
    const int width = frame.width();
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * kBandRows);
    const Image wide = Bits(PIXMAN_x8r8g8b8, width, kBandRows, band.data(), 4 * static_cast<std::size_t>(width));
    for (int y = 0; y < frame.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, frame.height() - y);
        pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, wide.get(), 0, y, 0, 0, 0, 0, width, rows);
        const Image packed = Bits(PIXMAN_r8g8b8, width, rows, frame.Row(y), frame.stride());
        pixman_image_composite32(PIXMAN_OP_SRC, wide.get(), nullptr, packed.get(), 0, 0, 0, 0, 0, 0, width, rows);
    }
}

}  // namespace morvex::render
