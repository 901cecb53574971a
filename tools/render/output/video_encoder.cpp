#include "tools/render/output/video_encoder.h"

#include <cstdlib>
#include <new>
#include <string>

#include "tools/render/common/render_error.h"
#include "tools/render/output/libav_dictionary.h"
#include "tools/render/common/libav_messages.h"
#include "tools/render/output/video_codec.h"
#include "tools/render/output/x264_features.h"

namespace morvex::render {
VideoEncoder::VideoEncoder(const ContainerFormat& format, const SinkSettings& settings, int threads,
                           bool global_header)
    : settings_(settings)
{
    // A constructor that throws runs no destructor: what it made so far is
    // freed here.
    try {
        Open(format, threads, global_header);
    } catch (...) {
        avcodec_free_context(&encoder_);
        av_packet_free(&packet_);
        throw;
    }
}

VideoEncoder::~VideoEncoder()
{
    avcodec_free_context(&encoder_);
    av_packet_free(&packet_);
}

void VideoEncoder::Open(const ContainerFormat& format, int threads, bool global_header)
{
    CaptureLibavMessages();
    packet_ = av_packet_alloc();
    if (packet_ == nullptr) throw std::bad_alloc();
    const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
    if (codec == nullptr)
        throw RenderError(settings_.name, std::string("libavcodec has no ") + format.encoder + " encoder");
    encoder_ = avcodec_alloc_context3(codec);
    if (encoder_ == nullptr) throw std::bad_alloc();
    encoder_->width = settings_.width;
    encoder_->height = settings_.height;
    encoder_->time_base = AVRational{settings_.fps.den, settings_.fps.num};
    encoder_->framerate = AVRational{settings_.fps.num, settings_.fps.den};
    encoder_->sample_aspect_ratio = AVRational{1, 1};
    encoder_->thread_count = threads;
    encoder_->flags |= AV_CODEC_FLAG_BITEXACT;
    LibavDictionary options;
    const std::string encoder = format.encoder;
    switch (IsYuvEncoder(encoder) ? Container::kMp4 : format.container) {
    case Container::kMp4:
    case Container::kWebm:
        encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
        // The pictures are sRGB; their conversion to Y'CbCr uses the HD
        // coefficients, and the stream says so.
        encoder_->colorspace = AVCOL_SPC_BT709;
        encoder_->color_primaries = AVCOL_PRI_BT709;
        encoder_->color_trc = AVCOL_TRC_BT709;
        encoder_->color_range = AVCOL_RANGE_MPEG;
        options.Set("crf", std::to_string(settings_.quality));
        options.Set(PresetOption(encoder), EncoderPreset(encoder, settings_.preset));
        // A frame sent as a keyframe (pieces of a video, libav_video_sink.cpp)
        // resets decoding; the processor features leave out the code whose
        // bytes depend on memory it has not written (x264_features.h).
        if (encoder == "libx264") {
            options.Set("forced-idr", "1");
            options.Set("x264-params", X264FeaturesParam());
        }
        // x265 and SVT-AV1 print their settings on the terminal unless told
        // to report errors only.
        if (encoder == "libx265") options.Set("x265-params", "log-level=error");
        if (encoder == "libsvtav1") setenv("SVT_LOG", "1", 0);
        if (encoder == "libvpx-vp9") {
            encoder_->bit_rate = 0;  // constant quality, no bit rate cap
            options.Set("deadline", "good");
            options.Set("row-mt", "1");
        }
        break;
    case Container::kMkv:
        // Packed RGB with an unused fourth byte: a copy of the painted
        // bytes that FFV1 stores losslessly.
        encoder_->pix_fmt = AV_PIX_FMT_BGR0;
        options.Set("level", "3");
        options.Set("slicecrc", "1");
        break;
    case Container::kGif:
    case Container::kWebp:
        throw RenderError(settings_.name, std::string(format.extension) + " is not written through libavformat");
    }
    if (global_header) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int error = avcodec_open2(encoder_, codec, options.get());
    if (error < 0)
        throw RenderError(settings_.name, LibavFailure(std::string("cannot start the ") + format.encoder + " encoder", error));
}

void VideoEncoder::Encode(const AVFrame* frame, const std::function<void(AVPacket&)>& take)
{
    int error = avcodec_send_frame(encoder_, frame);
    if (error < 0) throw RenderError(settings_.name, LibavFailure("encoding failed", error));
    while ((error = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        take(*packet_);
        av_packet_unref(packet_);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        throw RenderError(settings_.name, LibavFailure("encoding failed", error));
}

}  // namespace morvex::render
