/*
 * Drives libwebp's animation encoder, which is told when each frame starts rather than how long it
 * lasts. AddRows therefore keeps a running clock in timestamp_ms_: it passes the current value
 * with the frame, then moves it on by the frame's duration. Write gives the closing time,
 * assembles the file in memory and commits it, so it comes after the last AddRows.
 */
#include "tools/render/output/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <new>

#include "tools/render/output/atomic_output.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// Above this many pixels per frame the encoder favours speed over size.
constexpr long kLargeFrame = 1'000'000;

}  // namespace

// 1280 x 720 is 921,600 pixels and keeps the slower methods; 1920 x 1080 is 2,073,600 and sets
// fast_.
WebpAnimation::WebpAnimation(int width, int height, int loop, int quality, const std::string& name)
    : name_(name), width_(width), height_(height), quality_(quality), fast_(static_cast<long>(width) * height > kLargeFrame)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw RenderError(name_, "libwebp version mismatch");
    options.anim_params.loop_count = loop;  // 0: forever
    options.allow_mixed = 0;                // every frame lossless, or every frame lossy
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr) throw RenderError(name_, "cannot start the WebP encoder (out of memory?)");
}

WebpAnimation::~WebpAnimation() { WebPAnimEncoderDelete(encoder_); }

void WebpAnimation::AddRows(const std::uint8_t* top, std::ptrdiff_t step, int duration_ms)
{
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw RenderError(name_, "libwebp version mismatch");
    if (quality_ == 0) {
        config.lossless = 1;
        config.exact = 1;
        config.method = fast_ ? 0 : 4;
        // In lossless mode this number is effort, not fidelity: 10 costs file size, never pixels.
        config.quality = fast_ ? 10.0f : 75.0f;
    } else {
        config.lossless = 0;
        config.method = fast_ ? 2 : 4;
        config.quality = static_cast<float>(quality_);
    }
    config.thread_level = 1;
    WebPPicture frame;
    if (!WebPPictureInit(&frame)) throw RenderError(name_, "libwebp version mismatch");
    frame.use_argb = 1;
    frame.width = width_;
    frame.height = height_;
    // The import walks rows from picture row 0 with the signed row step, so
    // a bottom-up picture is read in place.
    const bool imported = WebPPictureImportBGR(&frame, top, static_cast<int>(step)) != 0;
    const bool added = imported && WebPAnimEncoderAdd(encoder_, &frame, timestamp_ms_, &config) != 0;
    // A failed import counts as lack of memory too, and is reported as bad_alloc rather than as an
    // encoding error.
    const bool no_memory = !imported || frame.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY;
    WebPPictureFree(&frame);
    if (!added && no_memory) throw std::bad_alloc();
    if (!added) throw RenderError(name_, std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_));
    timestamp_ms_ += duration_ms;
    ++frames_;
}

void WebpAnimation::Write(const std::filesystem::path& path)
{
    WebPData data;
    WebPDataInit(&data);
    // The null frame ends the animation, and its timestamp gives the last picture its duration:
    // frames of 100 and 500 ms start at 0 and 100, and the end is 600.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_ms_, nullptr) || !WebPAnimEncoderAssemble(encoder_, &data)) {
        WebPDataClear(&data);
        throw RenderError(name_, std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_));
    }
    try {
        AtomicFile file(path);
        file.Write(data.bytes, data.size);
        file.Commit();
    } catch (...) {
        WebPDataClear(&data);
        throw;
    }
    WebPDataClear(&data);
}

}  // namespace morvex::render
