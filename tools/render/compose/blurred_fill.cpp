/*
 * Fits a picture inside a frame and fills the space left around it with a blurred, dimmed
 * enlargement of the same picture. FitOnBlur makes the covering copy, has Blur rewrite it in
 * place, and then copies the sharp picture over its middle.
 */
#include "tools/render/compose/blurred_fill.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "tools/render/common/picture_fit.h"
#include "tools/render/common/render_error.h"
#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

using vips::VError;
using vips::VImage;

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

// The blurred, dimmed background: `cover` (width x height) through libvips.
void Blur(PackedPicture& cover)
{
    const int width = cover.width(), height = cover.height();
    // libvips reads this buffer in place, and only when write_to_memory runs the pipeline, so it
    // has to live until then.
    const std::vector<std::uint8_t> rgb = RgbPixels(cover);
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    try {
        VImage image = VImage::new_from_memory(const_cast<std::uint8_t*>(rgb.data()), rgb.size(), width, height, 3,
                                               VIPS_FORMAT_UCHAR);
        // The blur runs on the shrunken image, so sigma is divided by the shrink factor as well;
        // it stays at least 1 in small frames.
        const double sigma = std::max(1.0, std::max(width, height) * kBlurPerSide / kBlurShrink);
        image = image.resize(1.0 / kBlurShrink).gaussblur(sigma);
        // The shrunken size was rounded to whole pixels, so each axis gets its own scale, taken
        // from the size that came out.
        image = image.resize(static_cast<double>(width) / image.width(),
                             VImage::option()
                                 ->set("vscale", static_cast<double>(height) / image.height())
                                 ->set("kernel", VIPS_KERNEL_LINEAR));
        // Enlarging may round a pixel off: embed crops or repeats the edge, so the copy below
        // finds exactly width x height pixels.
        image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY))
                    .linear(kBlurDim, 0)
                    .cast(VIPS_FORMAT_UCHAR);
        std::size_t size = 0;
        const std::unique_ptr<void, GFree> pixels(image.write_to_memory(&size));
        const auto* in = static_cast<const std::uint8_t*>(pixels.get());
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = cover.Row(y);
            const std::uint8_t* source = in + 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(y);
            // The first and third bytes trade places: libvips holds RGB, the frame BGR.
            for (int x = 0; x < 3 * width; x += 3) row[x] = source[x + 2], row[x + 1] = source[x + 1], row[x + 2] = source[x];
        }
    } catch (const VError& e) {
        throw RenderError("blurring a picture's background", LibraryMessage(e.what()));
    }
}

}  // namespace

PackedPicture FitOnBlur(const PackedPicture& picture, int width, int height)
{
    int inner_width = 0, inner_height = 0;
    FitInside(picture.width(), picture.height(), width, height, inner_width, inner_height);
    PackedPicture frame = FitPicture(picture, width, height, Fit::kCover);
    if (inner_width == width && inner_height == height) return frame;
    Blur(frame);
    // The picture itself, whole, centred on it.
    const PackedPicture inner = FitPicture(picture, inner_width, inner_height, Fit::kCover);
    // An inner picture of 600x800 in a 1600x800 frame gives left 500 and top 0.
    const int left = (width - inner_width) / 2, top = (height - inner_height) / 2;
    for (int y = 0; y < inner_height; ++y)
        std::memcpy(frame.Row(top + y) + 3 * static_cast<std::size_t>(left), inner.Row(y),
                    3 * static_cast<std::size_t>(inner_width));
    return frame;
}

}  // namespace morvex::render
