#include "tools/render/output/gif_video_sink.h"

#include <cgif.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// One palette entry stays free: cgif marks unchanged pixels transparent.
constexpr int kColours = 255;
constexpr std::uint8_t kUnchanged = 255;
// libimagequant's fastest setting: libvips's least GIF effort, a third of
// the default's time, the palettes still chosen per picture and dithered.
constexpr int kSpeed = 10;
// A palette is kept for the next picture while its error there stays
// within this factor and slack of its error on its own picture.
constexpr double kReuseTolerance = 1.3;
constexpr double kReuseSlack = 2.0;
// Measured: 26 pictures of 1920 x 1080 in 13.4 s, on the writer's one
// thread.
constexpr double kGifSecondsPerPixel = 0.5 / (1920.0 * 1080.0);

template <class T, void (*Destroy)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned()
    {
        if (p != nullptr) Destroy(p);
    }
};

class GifVideoSink final : public VideoSink {
public:
    explicit GifVideoSink(const SinkSettings& settings) : settings_(settings)
    {
        attributes_ = liq_attr_create();
        if (attributes_ == nullptr) throw std::bad_alloc();
        liq_set_max_colors(attributes_, kColours);
        liq_set_speed(attributes_, kSpeed);

        CGIF_Config config{};
        config.path = settings_.path.c_str();
        config.attrFlags = CGIF_ATTR_IS_ANIMATED | CGIF_ATTR_NO_GLOBAL_TABLE | (settings_.loop == 1 ? CGIF_ATTR_NO_LOOP : 0uL);
        config.width = static_cast<std::uint16_t>(settings_.width);
        config.height = static_cast<std::uint16_t>(settings_.height);
        // The loop extension counts showings after the first; 0: forever.
        config.numLoops = static_cast<std::uint16_t>(settings_.loop <= 1 ? 0 : settings_.loop - 1);
        gif_ = cgif_newgif(&config);
        if (gif_ == nullptr) {
            liq_attr_destroy(attributes_);
            throw RenderError(settings_.name, "cannot create the GIF file");
        }
        indices_.resize(static_cast<std::size_t>(settings_.width) * static_cast<std::size_t>(settings_.height));
    }

    ~GifVideoSink() override
    {
        if (gif_ != nullptr) cgif_close(gif_);
        liq_attr_destroy(attributes_);
    }
    GifVideoSink(const GifVideoSink&) = delete;
    GifVideoSink& operator=(const GifVideoSink&) = delete;

    AVPixelFormat input_format() const override { return AV_PIX_FMT_RGBA; }

    void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) override
    {
        // libimagequant takes rows by pointer, so the frame's padding stays.
        std::vector<const void*> rows(static_cast<std::size_t>(settings_.height));
        for (int y = 0; y < settings_.height; ++y) rows[static_cast<std::size_t>(y)] = frame.data[0] + y * frame.linesize[0];
        Owned<liq_image, liq_image_destroy> image{
            liq_image_create_rgba_rows(attributes_, const_cast<void**>(rows.data()), settings_.width, settings_.height, 0)};
        if (image.p == nullptr) throw std::bad_alloc();
        // The previous picture's palette is kept while it serves this one
        // about as well as a palette of its own would: the pixels that did
        // not change then keep their indices, and cgif leaves them out.
        liq_result* used = nullptr;
        if (previous_.p != nullptr && liq_set_dithering_level(previous_.p, 1.0f) == LIQ_OK &&
            liq_write_remapped_image(previous_.p, image.p, indices_.data(), indices_.size()) == LIQ_OK) {
            if (Error(frame, liq_get_palette(previous_.p)) <= kReuseTolerance * previous_error_ + kReuseSlack)
                used = previous_.p;
        }
        if (used == nullptr) {
            Owned<liq_result, liq_result_destroy> result;
            if (liq_image_quantize(image.p, attributes_, &result.p) != LIQ_OK)
                throw RenderError(settings_.name, "GIF encoding failed: the picture could not be quantised");
            liq_set_dithering_level(result.p, 1.0f);
            if (liq_write_remapped_image(result.p, image.p, indices_.data(), indices_.size()) != LIQ_OK)
                throw RenderError(settings_.name, "GIF encoding failed: the picture could not be dithered");
            previous_error_ = Error(frame, liq_get_palette(result.p));
            std::swap(previous_.p, result.p);
            used = previous_.p;
        }
        const liq_palette* palette = liq_get_palette(used);
        std::uint8_t colours[3 * 256] = {};
        for (unsigned i = 0; i < palette->count; ++i) {
            colours[3 * i] = palette->entries[i].r;
            colours[3 * i + 1] = palette->entries[i].g;
            colours[3 * i + 2] = palette->entries[i].b;
        }
        CGIF_FrameConfig picture{};
        picture.pLocalPalette = colours;
        picture.numLocalPaletteEntries = static_cast<std::uint16_t>(palette->count);
        picture.pImageData = indices_.data();
        picture.attrFlags = CGIF_FRAME_ATTR_USE_LOCAL_TABLE;
        // Pixels the same as in the previous picture are left as they are
        // on screen (the last palette entry, transparent): long runs of
        // one index, which GIF's compression stores in a few bits.
        if (!previous_pixels_.empty()) {
            picture.attrFlags |= CGIF_FRAME_ATTR_HAS_SET_TRANS;
            picture.transIndex = kUnchanged;
            picture.numLocalPaletteEntries = 256;
            for (int y = 0; y < settings_.height; ++y) {
                const std::uint8_t* now = frame.data[0] + y * frame.linesize[0];
                const std::uint8_t* before = previous_pixels_.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(settings_.width);
                std::uint8_t* index = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(settings_.width);
                for (int x = 0; x < settings_.width; ++x, now += 4, before += 4)
                    if (std::memcmp(now, before, 3) == 0) index[x] = kUnchanged;
            }
        }
        previous_pixels_.resize(4 * indices_.size());
        for (int y = 0; y < settings_.height; ++y)
            std::memcpy(previous_pixels_.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(settings_.width),
                        frame.data[0] + y * frame.linesize[0], 4 * static_cast<std::size_t>(settings_.width));
        picture.delay = static_cast<std::uint16_t>(Hundredths(first + frames) - Hundredths(first));
        const int status = cgif_addframe(gif_, &picture);
        if (status == CGIF_EALLOC) throw std::bad_alloc();
        if (status != CGIF_OK) throw RenderError(settings_.name, "cannot write: " + ErrnoText(errno));
    }

    void Finish() override
    {
        const int status = cgif_close(gif_);
        gif_ = nullptr;
        if (status != CGIF_OK) throw RenderError(settings_.name, "cannot write: " + ErrnoText(errno));
    }

private:
    // The mean squared difference between `frame` and its colours in the
    // indices just written, over every fourth row (a quick measure).
    double Error(const AVFrame& frame, const liq_palette* palette) const
    {
        double sum = 0;
        std::size_t count = 0;
        for (int y = 0; y < settings_.height; y += 4) {
            const std::uint8_t* pixel = frame.data[0] + y * frame.linesize[0];
            const std::uint8_t* index = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(settings_.width);
            for (int x = 0; x < settings_.width; ++x, pixel += 4, ++index) {
                const liq_color& c = palette->entries[*index];
                const double dr = pixel[0] - c.r, dg = pixel[1] - c.g, db = pixel[2] - c.b;
                sum += dr * dr + dg * dg + db * db;
            }
            count += static_cast<std::size_t>(settings_.width);
        }
        return count == 0 ? 0 : sum / static_cast<double>(count);
    }

    // Start of output frame k in the hundredths of a second GIF counts in,
    // so that rounding never adds up along the animation.
    std::int64_t Hundredths(std::int64_t k) const
    {
        return std::llround(100.0 * SecondsAt(k, settings_.fps));
    }

    const SinkSettings settings_;
    liq_attr* attributes_ = nullptr;
    CGIF* gif_ = nullptr;
    Owned<liq_result, liq_result_destroy> previous_;  // the palette in use
    double previous_error_ = 0;                       // its error on the picture it was made for
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint8_t> previous_pixels_;  // the previous picture, RGBA
};

}  // namespace

std::unique_ptr<VideoSink> OpenGifVideoSink(const SinkSettings& settings)
{
    return std::make_unique<GifVideoSink>(settings);
}

double GifSecondsPerPicture(double pixels) { return pixels * kGifSecondsPerPixel; }

}  // namespace morvex::render
