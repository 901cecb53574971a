/*
 * Reads a sound file's duration from its container through libavformat and converts it to a count
 * of video frames.
 */
#include "tools/render/input/sound_length.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>

#include "tools/render/common/libav_messages.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {

std::int64_t SoundFrames(const std::string& path, FrameRate fps)
{
    CaptureLibavMessages();
    AVFormatContext* demuxer = nullptr;
    if (avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr) < 0)
        throw RenderError(path, "not a sound file FFmpeg's libraries read");
    // The result is judged only after the demuxer is closed, so the throw frees it first; the
    // duration is copied before closing because that frees the context.
    const int found = avformat_find_stream_info(demuxer, nullptr);
    const std::int64_t duration = demuxer->duration;
    avformat_close_input(&demuxer);
    if (found < 0) throw RenderError(path, "cannot read");
    // AV_TIME_BASE units are microseconds: 2,500,000 at 30 fps gives 75 frames.
    if (duration == AV_NOPTS_VALUE || duration <= 0) return 0;
    // MLT's avformat producer: lrint(duration x fps / AV_TIME_BASE).
    return static_cast<std::int64_t>(
        std::lrint(static_cast<double>(duration) * fps.value() / static_cast<double>(AV_TIME_BASE)));
}

}  // namespace morvex::render
