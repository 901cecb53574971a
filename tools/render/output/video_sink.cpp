/*
 * Picks the sink for a format by its container, and gives one-stream sinks their piece methods:
 * both throw, since the default piece_frames() of 0 tells callers not to plan pieces.
 */
#include "tools/render/output/video_sink.h"

#include "tools/render/common/render_error.h"
#include "tools/render/output/gif_video_sink.h"
#include "tools/render/output/libav_video_sink.h"
#include "tools/render/output/webp_video_sink.h"

namespace morvex::render {

PieceEncoding VideoSink::PlanPieces(const std::vector<std::int64_t>&)
{
    throw RenderError("", "this video is written in one stream, not in pieces");
}

std::unique_ptr<VideoSink> VideoSink::OpenPiece(std::size_t)
{
    throw RenderError("", "this video is written in one stream, not in pieces");
}

std::unique_ptr<VideoSink> OpenVideoSink(const ContainerFormat& format, const SinkSettings& settings)
{
    // WebP and GIF must be taken out first, because VideoEncoder::Open throws for both.
    if (format.container == Container::kWebp) return OpenWebpVideoSink(settings);
    if (format.container == Container::kGif) return OpenGifVideoSink(settings);
    return OpenLibavVideoSink(format, settings);
}

}  // namespace morvex::render
