// One libavcodec encoder of a slideshow's video, set up for its container
// (codec, pixel format, quality, preset, colour tags): frames in, packets
// out. A video is written by one encoder, or by several encoding pieces of
// it at once (libav_video_sink.cpp).
#ifndef MORVEX_RENDER_VIDEO_ENCODER_H
#define MORVEX_RENDER_VIDEO_ENCODER_H

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <functional>

#include "tools/render/output/container_format.h"
#include "tools/render/output/video_sink.h"

namespace morvex::render {

class VideoEncoder {
public:
    // `threads`: the encoder's threads (0: its own choice). `global_header`:
    // the parameter sets in the codec's extradata rather than in the stream
    // (the container asks for it). Throws RenderError naming settings.name.
    VideoEncoder(const ContainerFormat& format, const SinkSettings& settings, int threads, bool global_header);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    const AVCodecContext& context() const { return *encoder_; }
    AVPixelFormat input_format() const { return encoder_->pix_fmt; }

    // Sends `frame` (null: the end of the stream), then hands each packet
    // the encoder has ready to `take`, which may keep it (av_packet_move_ref).
    // Throws RenderError.
    void Encode(const AVFrame* frame, const std::function<void(AVPacket&)>& take);

private:
    void Open(const ContainerFormat& format, int threads, bool global_header);

    const SinkSettings& settings_;
    AVCodecContext* encoder_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace morvex::render

#endif
