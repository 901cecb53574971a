#include "tools/render/output/libav_video_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "tools/render/common/render_error.h"
#include "tools/render/output/audio_track.h"
#include "tools/render/common/libav_messages.h"
#include "tools/render/output/video_codec.h"

namespace morvex::render {
namespace {

constexpr unsigned kX264Threads = 8;

class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&dict_); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    void Set(const char* key, const std::string& value) { av_dict_set(&dict_, key, value.c_str(), 0); }
    AVDictionary** get() { return &dict_; }

private:
    AVDictionary* dict_ = nullptr;
};

class LibavVideoSink final : public VideoSink {
public:
    LibavVideoSink(const ContainerFormat& format, const SinkSettings& settings);
    ~LibavVideoSink() override;
    LibavVideoSink(const LibavVideoSink&) = delete;
    LibavVideoSink& operator=(const LibavVideoSink&) = delete;

    AVPixelFormat input_format() const override { return input_format_; }
    void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) override;
    void Finish() override;

private:
    [[noreturn]] void Fail(const std::string& what, int error) const
    {
        throw RenderError(settings_.name, LibavFailure(what, error));
    }
    void Open(const ContainerFormat& format, const SinkSettings& settings);
    void Release();
    void OpenEncoder(Dictionary& options);
    void Encode(const AVFrame* frame);
    std::int64_t Timestamp(std::int64_t output_frame) const;

    const ContainerFormat& format_;
    const SinkSettings settings_;
    AVRational time_base_;
    AVPixelFormat input_format_ = AV_PIX_FMT_NONE;
    AVFormatContext* muxer_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* staged_ = nullptr;
    std::unique_ptr<AudioTrack> audio_;
};

LibavVideoSink::LibavVideoSink(const ContainerFormat& format, const SinkSettings& settings)
    : format_(format),
      settings_(settings),
      time_base_(AVRational{settings.fps.den, settings.fps.num})
{
    // A constructor that throws runs no destructor: what it made so far is
    // freed here.
    try {
        Open(format, settings);
    } catch (...) {
        Release();
        throw;
    }
}

void LibavVideoSink::Open(const ContainerFormat& format, const SinkSettings& settings)
{
    CaptureLibavMessages();
    packet_ = av_packet_alloc();
    staged_ = av_frame_alloc();
    if (packet_ == nullptr || staged_ == nullptr) throw std::bad_alloc();

    int error = avformat_alloc_output_context2(&muxer_, nullptr, format.muxer, settings.path.c_str());
    if (error < 0) Fail(std::string("no ") + format.muxer + " writer in libavformat", error);
    // No random identifiers, dates or version strings: the same slideshow
    // gives the same bytes.
    muxer_->flags |= AVFMT_FLAG_BITEXACT;
    Dictionary encoder_options;
    OpenEncoder(encoder_options);

    stream_ = avformat_new_stream(muxer_, nullptr);
    if (stream_ == nullptr) throw std::bad_alloc();
    stream_->time_base = time_base_;
    stream_->avg_frame_rate = AVRational{settings.fps.num, settings.fps.den};
    error = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (error < 0) Fail("cannot set up the stream", error);
    // Apple's players take HEVC in MP4 only under the hvc1 tag.
    if (format.container == Container::kMp4 && std::string(format.encoder) == "libx265")
        stream_->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    if (!settings.audio.sound.empty())
        audio_ = std::make_unique<AudioTrack>(settings.audio, format.container,
                                              SecondsAt(settings.total_frames, settings.fps), muxer_, settings.name);

    error = avio_open(&muxer_->pb, settings.path.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) Fail("cannot create", error);
    Dictionary muxer_options;
    if (format.container == Container::kMp4) muxer_options.Set("movflags", "+faststart");
    error = avformat_write_header(muxer_, muxer_options.get());
    if (error < 0) Fail("cannot write the header", error);
}

void LibavVideoSink::OpenEncoder(Dictionary& options)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(format_.encoder);
    if (codec == nullptr)
        throw RenderError(settings_.name, std::string("libavcodec has no ") + format_.encoder + " encoder");
    encoder_ = avcodec_alloc_context3(codec);
    if (encoder_ == nullptr) throw std::bad_alloc();
    encoder_->width = settings_.width;
    encoder_->height = settings_.height;
    encoder_->time_base = time_base_;
    encoder_->framerate = AVRational{settings_.fps.num, settings_.fps.den};
    encoder_->sample_aspect_ratio = AVRational{1, 1};
    encoder_->thread_count = settings_.threads;
    encoder_->flags |= AV_CODEC_FLAG_BITEXACT;
    const std::string encoder = format_.encoder;
    switch (IsYuvEncoder(encoder) ? Container::kMp4 : format_.container) {
    case Container::kMp4:
    case Container::kWebm:
        input_format_ = AV_PIX_FMT_YUV420P;
        // The pictures are sRGB; their conversion to Y'CbCr uses the HD
        // coefficients, and the stream says so.
        encoder_->colorspace = AVCOL_SPC_BT709;
        encoder_->color_primaries = AVCOL_PRI_BT709;
        encoder_->color_trc = AVCOL_TRC_BT709;
        encoder_->color_range = AVCOL_RANGE_MPEG;
        options.Set("crf", std::to_string(settings_.quality));
        options.Set(PresetOption(encoder), EncoderPreset(encoder, settings_.preset));
        // x264 keeps whole frames per thread and its look-ahead besides:
        // at 1080p about 75 MB a thread. Eight threads keep it busy at full
        // speed on most machines and its memory near 600 MB.
        if (encoder == "libx264" && settings_.threads == 0)
            encoder_->thread_count = static_cast<int>(std::min(std::max(1u, std::thread::hardware_concurrency()), kX264Threads));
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
        input_format_ = AV_PIX_FMT_BGR0;
        options.Set("level", "3");
        options.Set("slicecrc", "1");
        break;
    case Container::kGif:
    case Container::kWebp:
        throw RenderError(settings_.name, std::string(format_.extension) + " is not written through libavformat");
    }
    encoder_->pix_fmt = input_format_;
    if ((muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int error = avcodec_open2(encoder_, codec, options.get());
    if (error < 0) Fail(std::string("cannot start the ") + format_.encoder + " encoder", error);
}

LibavVideoSink::~LibavVideoSink()
{
    Release();
}

void LibavVideoSink::Release()
{
    audio_.reset();
    if (muxer_ != nullptr) {
        if (muxer_->pb != nullptr) avio_closep(&muxer_->pb);
        avformat_free_context(muxer_);
        muxer_ = nullptr;
    }
    avcodec_free_context(&encoder_);
    av_frame_free(&staged_);
    av_packet_free(&packet_);
}

std::int64_t LibavVideoSink::Timestamp(std::int64_t output_frame) const
{
    return av_rescale_q_rnd(output_frame, AVRational{settings_.fps.den, settings_.fps.num}, time_base_, AV_ROUND_NEAR_INF);
}

void LibavVideoSink::Write(const AVFrame& frame, std::int64_t first, std::int64_t frames)
{
    // Video streams repeat a picture at the frame rate (the encoders store
    // a repeat in a few bytes).
    for (std::int64_t i = 0; i < frames; ++i) {
        const int error = av_frame_ref(staged_, &frame);
        if (error < 0) Fail("cannot pass a frame on", error);
        staged_->pts = Timestamp(first + i);
        Encode(staged_);
        av_frame_unref(staged_);
    }
    if (audio_) audio_->WriteUntil(SecondsAt(first + frames, settings_.fps));
}

void LibavVideoSink::Encode(const AVFrame* frame)
{
    int error = avcodec_send_frame(encoder_, frame);
    if (error < 0) Fail("encoding failed", error);
    while ((error = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        av_packet_rescale_ts(packet_, time_base_, stream_->time_base);
        packet_->stream_index = stream_->index;
        error = av_interleaved_write_frame(muxer_, packet_);
        if (error < 0) Fail("cannot write", error);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) Fail("encoding failed", error);
}

void LibavVideoSink::Finish()
{
    Encode(nullptr);
    if (audio_) audio_->Finish();
    int error = av_write_trailer(muxer_);
    if (error < 0) Fail("cannot finish", error);
    error = avio_closep(&muxer_->pb);
    if (error < 0) Fail("cannot write", error);
}

}  // namespace

std::unique_ptr<VideoSink> OpenLibavVideoSink(const ContainerFormat& format, const SinkSettings& settings)
{
    return std::make_unique<LibavVideoSink>(format, settings);
}

}  // namespace morvex::render
