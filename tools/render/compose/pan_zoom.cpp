#include "tools/render/compose/pan_zoom.h"

#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "tools/render/input/seeded_sequence.h"

namespace morvex::render {
namespace {

constexpr double kLeastZoom = 1.02;
// Of the room the least zoom leaves around the crop, the pan uses this much.
constexpr double kPanShare = 0.9;
// Sub-pixel phases pixman's filter tables hold: 2^4 a pixel.
constexpr int kPhaseBits = 4;

struct ImageFree {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageFree>;

// A top-down packed picture's rows as a pixman image: the DIB's blue,
// green, red bytes are pixman's little-endian r8g8b8, its rows padded to 4
// bytes.
Image Wrap(PackedPicture& picture)
{
    auto* bits = reinterpret_cast<std::uint32_t*>(picture.Row(0));
    Image image(pixman_image_create_bits(PIXMAN_r8g8b8, picture.width(), picture.height(), bits,
                                         static_cast<int>(picture.stride())));
    if (!image) throw std::bad_alloc();
    return image;
}

}  // namespace

MotionSource::MotionSource(const PackedPicture& picture)
    : width_(picture.width()),
      height_(picture.height()),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
{
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = picture.Row(y);
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x, row += 3)
            out[x] = 0xFF000000u | std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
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
    // The crop: the source's size over the zoom, its centre panned.
    const double crop_width = source.width() / zoom;
    const double scale = crop_width / frame.width();
    const double left = source.width() / 2.0 + along * motion.pan_x - crop_width / 2;
    const double top = source.height() / 2.0 + along * motion.pan_y - scale * frame.height() / 2;

    Image from(pixman_image_create_bits(PIXMAN_x8r8g8b8, source.width(), source.height(),
                                        const_cast<std::uint32_t*>(source.pixels()), 4 * source.width()));
    if (!from) throw std::bad_alloc();
    const Image to = Wrap(frame);
    pixman_f_transform forward;
    pixman_f_transform_init_scale(&forward, scale, scale);
    pixman_f_transform_translate(&forward, nullptr, left, top);
    pixman_transform transform;
    pixman_transform_from_pixman_f_transform(&transform, &forward);
    pixman_image_set_transform(from.get(), &transform);
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    int count = 0;
    const pixman_fixed_t fixed_scale = pixman_double_to_fixed(scale);
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, fixed_scale, fixed_scale, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, kPhaseBits, kPhaseBits);
    if (params == nullptr) throw std::bad_alloc();
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    std::free(params);
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, frame.width(),
                             frame.height());
}

}  // namespace morvex::render
