#include "tools/render/output/libav_video_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "tools/render/common/render_error.h"
#include "tools/render/output/audio_track.h"
#include "tools/render/common/libav_messages.h"
#include "tools/render/output/libav_dictionary.h"
#include "tools/render/output/video_encoder.h"

namespace morvex::render {
namespace {

// libx264 puts a keyframe at least every 250 frames, whatever the preset: a
// piece that long has about the keyframes one stream would have.
constexpr std::int64_t kX264PieceFrames = 250;
// Frames a piece's encoder is run on before the piece (below): four give
// its keyframe about one stream's quantiser; each one more costs CPU
// time, each one fewer quality (docs/performance.md).
constexpr int kWarmUpFrames = 4;
// Each piece's encoder runs six threads, a short show's one or two eight,
// as one stream runs: whatever the machine, so that the same show gives
// the same bytes everywhere (x264's output depends on its thread count).
// Six keep x264's look-ahead thread beside its frame threads and leave
// room for three such encoders on fifteen cores (docs/performance.md).
constexpr int kPieceThreads = 6;
constexpr int kFewPiecesThreads = 8;
constexpr std::size_t kFewPieces = 2;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

PacketPtr TakePacket(AVPacket& packet)
{
    PacketPtr kept(av_packet_alloc());
    if (!kept) throw std::bad_alloc();
    av_packet_move_ref(kept.get(), &packet);
    return kept;
}

std::vector<std::uint8_t> Extradata(const AVCodecContext& encoder)
{
    return {encoder.extradata, encoder.extradata + std::max(0, encoder.extradata_size)};
}

class LibavVideoSink final : public VideoSink {
public:
    LibavVideoSink(const ContainerFormat& format, const SinkSettings& settings);
    ~LibavVideoSink() override;
    LibavVideoSink(const LibavVideoSink&) = delete;
    LibavVideoSink& operator=(const LibavVideoSink&) = delete;

    AVPixelFormat input_format() const override { return input_format_; }
    void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) override;
    void Finish() override;

    std::int64_t piece_frames() const override { return joins_pieces_ ? kX264PieceFrames : 0; }
    PieceEncoding PlanPieces(const std::vector<std::int64_t>& starts) override;
    std::unique_ptr<VideoSink> OpenPiece(std::size_t index) override;

    // A piece's encoded packets, from its sink's Finish(): written now if
    // every piece before it is, else kept until they are.
    void TakePiece(std::size_t index, std::vector<PacketPtr> packets);

private:
    class Piece;

    [[noreturn]] void Fail(const std::string& what, int error) const
    {
        throw RenderError(settings_.name, LibavFailure(what, error));
    }
    void Open();
    void Release();
    // The muxer's header, with the stream's parameters from `encoder` (the
    // first opened: every later one must give the same).
    void StartStream(const VideoEncoder& encoder);
    std::unique_ptr<VideoEncoder> OpenEncoder(int threads);
    void Mux(AVPacket& packet);

    const ContainerFormat& format_;
    const SinkSettings settings_;
    const AVRational time_base_;
    const bool joins_pieces_;
    AVPixelFormat input_format_ = AV_PIX_FMT_NONE;
    AVFormatContext* muxer_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* staged_ = nullptr;
    std::unique_ptr<AudioTrack> audio_;
    std::unique_ptr<VideoEncoder> encoder_;  // one stream: opened at the first frame
    std::int64_t muxed_ = 0;                 // video packets written
    std::vector<std::uint8_t> extradata_;    // the stream's parameter sets

    // Pieces, under mutex_ once they run.
    std::vector<std::int64_t> starts_;
    PieceEncoding piece_encoding_;
    std::mutex mutex_;
    std::vector<std::optional<std::vector<PacketPtr>>> finished_;  // pieces encoded, not yet written
    std::size_t written_pieces_ = 0;
};

// One piece of the video: its own encoder, the packets kept in memory until
// the piece is whole.
class LibavVideoSink::Piece final : public VideoSink {
public:
    Piece(LibavVideoSink& video, std::size_t index, std::int64_t start, std::unique_ptr<VideoEncoder> encoder)
        : video_(video), index_(index), start_(start), encoder_(std::move(encoder)), staged_(av_frame_alloc())
    {
        if (staged_ == nullptr) throw std::bad_alloc();
    }
    ~Piece() override { av_frame_free(&staged_); }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    AVPixelFormat input_format() const override { return encoder_->input_format(); }
    void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) override
    {
        for (std::int64_t i = 0; i < frames; ++i) {
            if (first + i == start_ && index_ > 0) WarmUp(frame);
            Send(frame, first + i, first + i == start_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE);
        }
    }
    void Finish() override
    {
        encoder_->Encode(nullptr, [this](AVPacket& packet) { Keep(packet); });
        encoder_.reset();  // its memory goes before the next piece's encoder starts
        video_.TakePiece(index_, std::move(packets_));
    }

private:
    // Inside one stream, x264 gives a keyframe a quantiser from the frames
    // before it; the first frame of a stream has none before it and gets a
    // coarser one. So a piece's encoder first runs on copies of the piece's
    // first picture, whose packets are dropped, and then makes that
    // picture a keyframe that resets decoding (IDR): its keyframe is made
    // as one stream's would be. The video's own first frame needs none.
    void WarmUp(const AVFrame& frame)
    {
        for (std::int64_t k = start_ - kWarmUpFrames; k < start_; ++k) Send(frame, k, AV_PICTURE_TYPE_NONE);
    }
    void Send(const AVFrame& frame, std::int64_t pts, AVPictureType type)
    {
        const int error = av_frame_ref(staged_, &frame);
        if (error < 0) throw RenderError(video_.settings_.name, LibavFailure("cannot pass a frame on", error));
        staged_->pts = pts;
        staged_->pict_type = type;
        encoder_->Encode(staged_, [this](AVPacket& packet) { Keep(packet); });
        av_frame_unref(staged_);
    }
    void Keep(AVPacket& packet)
    {
        if (packet.pts >= start_) packets_.push_back(TakePacket(packet));
    }

    LibavVideoSink& video_;
    const std::size_t index_;
    const std::int64_t start_;  // the piece's first output frame
    std::unique_ptr<VideoEncoder> encoder_;
    AVFrame* staged_;
    std::vector<PacketPtr> packets_;
};

LibavVideoSink::LibavVideoSink(const ContainerFormat& format, const SinkSettings& settings)
    : format_(format),
      settings_(settings),
      time_base_(AVRational{settings.fps.den, settings.fps.num}),
      // x264's streams of the same settings have the same parameter sets,
      // each starts on a keyframe that resets decoding (IDR) and, its GOPs
      // closed, none refers across one: pieces of the video encoded apart,
      // one after the other, make one stream (their times: TakePiece).
      joins_pieces_(std::string(format.encoder != nullptr ? format.encoder : "") == "libx264")
{
    try {
        Open();
    } catch (...) {
        Release();
        throw;
    }
}

void LibavVideoSink::Open()
{
    CaptureLibavMessages();
    staged_ = av_frame_alloc();
    if (staged_ == nullptr) throw std::bad_alloc();
    int error = avformat_alloc_output_context2(&muxer_, nullptr, format_.muxer, settings_.path.c_str());
    if (error < 0) Fail(std::string("no ") + format_.muxer + " writer in libavformat", error);
    // No random identifiers, dates or version strings: the same slideshow
    // gives the same bytes.
    muxer_->flags |= AVFMT_FLAG_BITEXACT;
    // The encoder opens here, so that a missing or refusing one is reported
    // before anything is painted. A video written in pieces opens its
    // encoders as the pieces start; this one only tells the pixel format.
    std::unique_ptr<VideoEncoder> encoder = OpenEncoder(joins_pieces_ ? 1 : settings_.threads);
    input_format_ = encoder->input_format();
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (stream_ == nullptr) throw std::bad_alloc();
    stream_->time_base = time_base_;
    stream_->avg_frame_rate = AVRational{settings_.fps.num, settings_.fps.den};
    if (!settings_.audio.sound.empty())
        audio_ = std::make_unique<AudioTrack>(settings_.audio, format_.container,
                                              SecondsAt(settings_.total_frames, settings_.fps), muxer_, settings_.name);
    error = avio_open(&muxer_->pb, settings_.path.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) Fail("cannot create", error);
    if (!joins_pieces_) {
        encoder_ = std::move(encoder);
        StartStream(*encoder_);
    }
}

std::unique_ptr<VideoEncoder> LibavVideoSink::OpenEncoder(int threads)
{
    return std::make_unique<VideoEncoder>(format_, settings_, threads,
                                          (muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0);
}

void LibavVideoSink::StartStream(const VideoEncoder& encoder)
{
    extradata_ = Extradata(encoder.context());
    int error = avcodec_parameters_from_context(stream_->codecpar, &encoder.context());
    if (error < 0) Fail("cannot set up the stream", error);
    // Apple's players take HEVC in MP4 only under the hvc1 tag.
    if (format_.container == Container::kMp4 && std::string(format_.encoder) == "libx265")
        stream_->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    LibavDictionary muxer_options;
    if (format_.container == Container::kMp4) muxer_options.Set("movflags", "+faststart");
    error = avformat_write_header(muxer_, muxer_options.get());
    if (error < 0) Fail("cannot write the header", error);
}

LibavVideoSink::~LibavVideoSink()
{
    Release();
}

void LibavVideoSink::Release()
{
    audio_.reset();
    encoder_.reset();
    finished_.clear();
    if (muxer_ != nullptr) {
        if (muxer_->pb != nullptr) avio_closep(&muxer_->pb);
        avformat_free_context(muxer_);
        muxer_ = nullptr;
    }
    av_frame_free(&staged_);
}

void LibavVideoSink::Mux(AVPacket& packet)
{
    av_packet_rescale_ts(&packet, time_base_, stream_->time_base);
    packet.stream_index = stream_->index;
    const int error = av_interleaved_write_frame(muxer_, &packet);
    if (error < 0) Fail("cannot write", error);
    // The music follows the video packet by packet, so the two interleave
    // as finely whether the video came in one stream or in pieces.
    ++muxed_;
    if (audio_) audio_->WriteUntil(SecondsAt(muxed_, settings_.fps));
}

void LibavVideoSink::Write(const AVFrame& frame, std::int64_t first, std::int64_t frames)
{
    if (!encoder_) {
        encoder_ = OpenEncoder(joins_pieces_ ? kFewPiecesThreads : settings_.threads);
        StartStream(*encoder_);
    }
    // Video streams repeat a picture at the frame rate (the encoders store
    // a repeat in a few bytes).
    for (std::int64_t i = 0; i < frames; ++i) {
        const int error = av_frame_ref(staged_, &frame);
        if (error < 0) Fail("cannot pass a frame on", error);
        staged_->pts = first + i;
        encoder_->Encode(staged_, [this](AVPacket& packet) { Mux(packet); });
        av_frame_unref(staged_);
    }
}

PieceEncoding LibavVideoSink::PlanPieces(const std::vector<std::int64_t>& starts)
{
    starts_ = starts;
    finished_.clear();
    finished_.resize(starts.size());
    piece_encoding_.threads = starts.size() <= kFewPieces ? kFewPiecesThreads : kPieceThreads;
    // x264 at 1080p: about 134 frames of yuv420p for its look-ahead, its
    // reference frames and their interpolated planes, and 8 more a thread
    // (measured peaks, /usr/bin/time -v).
    const std::uint64_t frame_bytes = static_cast<std::uint64_t>(settings_.width) * static_cast<std::uint64_t>(settings_.height) * 3 / 2;
    piece_encoding_.bytes = frame_bytes * (134 + 8 * static_cast<std::uint64_t>(piece_encoding_.threads));
    return piece_encoding_;
}

std::unique_ptr<VideoSink> LibavVideoSink::OpenPiece(std::size_t index)
{
    std::unique_ptr<VideoEncoder> encoder = OpenEncoder(piece_encoding_.threads);
    std::lock_guard<std::mutex> lock(mutex_);
    if (index == 0)
        StartStream(*encoder);
    else if (Extradata(encoder->context()) != extradata_)
        // The stream carries one set of parameters, the first piece's.
        throw RenderError(settings_.name, "the pieces' encoders disagree on the stream's parameters");
    return std::make_unique<Piece>(*this, index, starts_[index], std::move(encoder));
}

void LibavVideoSink::TakePiece(std::size_t index, std::vector<PacketPtr> packets)
{
    std::lock_guard<std::mutex> lock(mutex_);
    finished_[index] = std::move(packets);
    while (written_pieces_ < finished_.size() && finished_[written_pieces_]) {
        // Each piece's packets carry the whole video's timestamps: the
        // frames were numbered so, and x264 runs each stream's decoding
        // times the same number of frames behind its presentation times,
        // so they continue across the join.
        for (PacketPtr& packet : *finished_[written_pieces_]) Mux(*packet);
        finished_[written_pieces_].reset();
        ++written_pieces_;
    }
}

void LibavVideoSink::Finish()
{
    if (!encoder_ && starts_.empty()) {
        encoder_ = OpenEncoder(kFewPiecesThreads);
        StartStream(*encoder_);
    }
    if (encoder_) encoder_->Encode(nullptr, [this](AVPacket& packet) { Mux(packet); });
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
