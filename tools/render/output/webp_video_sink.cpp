/*
 * Passes each frame's rows to a WebpAnimation as they arrive, with its span of output frames
 * turned into milliseconds; the file is written only in Finish, in one go.
 */
#include "tools/render/output/webp_video_sink.h"

#include <cmath>

#include "tools/render/common/render_error.h"
#include "tools/render/output/webp_animation.h"

namespace morvex::render {
namespace {

class WebpVideoSink final : public VideoSink {
public:
    explicit WebpVideoSink(const SinkSettings& settings)
        : settings_(settings), animation_(settings.width, settings.height, settings.loop, settings.quality, settings.name)
    {
    }

    AVPixelFormat input_format() const override { return AV_PIX_FMT_BGR24; }

    void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) override
    {
        // The difference of two rounded times, not a rounded length: at 30 frames a second, the
        // first three frames last 33, 34 and 33 ms, which add up to exactly 100.
        const int duration = Milliseconds(first + frames) - Milliseconds(first);
        animation_.AddRows(frame.data[0], frame.linesize[0], duration);
    }

    void Finish() override { animation_.Write(settings_.path); }

private:
    // Start of output frame k, rounded to the millisecond WebP counts in,
    // so that rounding never adds up along the animation.
    int Milliseconds(std::int64_t k) const
    {
        return static_cast<int>(std::llround(1000.0 * SecondsAt(k, settings_.fps)));
    }

    // A copy, so the path is still there for Finish.
    const SinkSettings settings_;
    WebpAnimation animation_;
};

}  // namespace

std::unique_ptr<VideoSink> OpenWebpVideoSink(const SinkSettings& settings)
{
    return std::make_unique<WebpVideoSink>(settings);
}

}  // namespace morvex::render
