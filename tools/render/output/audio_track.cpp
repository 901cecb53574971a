/*
 * Encodes a show's soundtrack on a thread of its own and feeds the packets to a muxer in step with
 * the video. The constructor opens source, encoder, stream and sample converter, then starts the
 * thread, which pushes encoded blocks into a bounded queue. The caller drains that queue with
 * WriteUntil as the video advances and calls Finish once at the end. The queue and the flags
 * stopping_, produced_ and failure_ are shared under mutex_, with changed_ signalling both sides.
 * After set-up only the calling side touches the muxer, so these calls must not overlap the
 * writing of video packets.
 */
#include "tools/render/output/audio_track.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "tools/render/common/render_error.h"
#include "tools/render/common/libav_messages.h"

namespace morvex::render {
namespace {

// Samples an encoder frame takes when the encoder takes any number.
constexpr int kBlock = 4096;

// Encoder frames the encoding thread may run ahead of the video: a few
// seconds of sound (1024 to 4096 samples a frame), a few hundred kilobytes.
constexpr std::size_t kBlocksAhead = 256;

// Ends the encoding thread when the track is destroyed before its end.
class Stopped : public std::exception {};

// Rates AAC and Opus are written at: the file's own where the encoder
// takes it (AAC), else 48 kHz, the rate Opus runs at.
int EncodedRate(const AVCodec& codec, int source_rate)
{
    // A null list means the encoder names no limits; otherwise the list ends with a 0. A source at
    // 44100 stays there if the list has it and becomes 48000 if not.
    if (codec.supported_samplerates == nullptr) return source_rate;
    for (const int* r = codec.supported_samplerates; *r != 0; ++r)
        if (*r == source_rate) return source_rate;
    return 48000;
}

}  // namespace

// Null marks a container without sound, which has to be ruled out before an AudioTrack is made.
// Matroska gets the lossless codec, and Open chooses rate, channels and sample format to match.
const char* AudioCodecFor(Container container)
{
    switch (container) {
    case Container::kMp4: return "aac";
    case Container::kWebm: return "libopus";
    case Container::kMkv: return "flac";
    case Container::kGif:
    case Container::kWebp: return nullptr;
    }
    return nullptr;
}

AudioTrack::AudioTrack(const AudioSettings& settings, Container container, double seconds, AVFormatContext* muxer,
                       const std::string& name)
    : settings_(settings), name_(name), muxer_(muxer)
{
    // A constructor that throws runs no destructor: what it made so far is
    // freed here (the stream belongs to the muxer).
    try {
        Open(container, seconds);
        // Started last, because Produce uses nearly everything Open sets up.
        encoding_ = std::thread([this] { Produce(); });
    } catch (...) {
        Release();
        throw;
    }
}

// Each step needs the one before: the source fixes rate and channels, the encoder is opened with
// them, and stream and converter copy from the encoder. A throw at any point leaves the rest to
// Release.
void AudioTrack::Open(Container container, double seconds)
{
    const AudioSettings& settings = settings_;
    AVFormatContext* muxer = muxer_;
    const std::string& name = name_;
    const char* codec_name = AudioCodecFor(container);
    const AVCodec* codec = codec_name != nullptr ? avcodec_find_encoder_by_name(codec_name) : nullptr;
    if (codec == nullptr) throw RenderError(name, std::string("libavcodec has no ") + codec_name + " encoder");
    const bool lossless = container == Container::kMkv;
    // The files' rate and channels first, to choose the encoded ones.
    const AudioInfo info = SoundtrackInfo(settings.sound);
    {
        // The lossless track keeps the source's rate and up to 8 channels, FLAC's limit; the
        // others get stereo at most. A six-channel song stays at six in Matroska and becomes two
        // in MP4.
        const int rate = lossless ? info.rate : EncodedRate(*codec, info.rate);
        const int channels = lossless ? std::min(info.channels, 8) : std::min(info.channels, 2);
        source_ = std::make_unique<Soundtrack>(settings.sound, rate, channels, seconds);
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    encoder_ = avcodec_alloc_context3(codec);
    if (packet_ == nullptr || frame_ == nullptr || encoder_ == nullptr) throw std::bad_alloc();
    encoder_->sample_rate = source_->rate();
    av_channel_layout_default(&encoder_->ch_layout, source_->channels());
    // One tick per sample, so timestamps are plain sample counts.
    encoder_->time_base = AVRational{1, source_->rate()};
    encoder_->flags |= AV_CODEC_FLAG_BITEXACT;
    switch (container) {
    case Container::kMp4:
        // Each encoder gets a sample format it accepts: planar float here, packed float for Opus,
        // integers for FLAC. The bit rate grows with the channels, so stereo gets 192000 here and
        // 128000 in WebM.
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->bit_rate = 96000 * source_->channels();
        break;
    case Container::kWebm:
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLT;
        encoder_->bit_rate = 64000 * source_->channels();
        break;
    default:
        // 24-bit sources stay 24-bit; everything else is 16-bit, as decoded.
        encoder_->sample_fmt = info.wide ? AV_SAMPLE_FMT_S32 : AV_SAMPLE_FMT_S16;
        // 24-bit samples travel in 32-bit words; this tells the encoder how many of the bits
        // count.
        if (info.wide) encoder_->bits_per_raw_sample = 24;
        break;
    }
    // Some containers keep the codec's set-up data in their header, not in the packets. The flag
    // has to be set before the encoder is opened.
    if ((muxer->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int error = avcodec_open2(encoder_, codec, nullptr);
    if (error < 0) Fail(std::string("cannot start the ") + codec_name + " encoder", error);

    // Streams have to be added before the muxer writes its header, so the track must be
    // constructed before that.
    stream_ = avformat_new_stream(muxer, nullptr);
    if (stream_ == nullptr) throw std::bad_alloc();
    stream_->time_base = encoder_->time_base;
    error = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (error < 0) Fail("cannot set up the sound stream", error);

    // Rate and layout are the same on both sides; only planar doubles become the encoder's format.
    // So a block comes out with as many samples as went in.
    error = swr_alloc_set_opts2(&converter_, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate,
                                &encoder_->ch_layout, AV_SAMPLE_FMT_DBLP, encoder_->sample_rate, 0, nullptr);
    if (error >= 0) error = swr_init(converter_);
    if (error < 0) Fail("cannot convert the sound", error);

    // Copies for the muxing side, which can then do its sums without touching the source and
    // encoder that the encoding thread is using.
    rate_ = source_->rate();
    time_base_ = encoder_->time_base;
    // 2.5 seconds at 48000 make 120000 samples. The fade is cut to the length of the show, so its
    // start is never before sample 0.
    total_ = static_cast<std::int64_t>(std::llround(seconds * rate_));
    fade_ = std::min(total_, static_cast<std::int64_t>(std::llround(settings.fade * source_->rate())));
}

// After Finish the thread is already joined and only Release is left. Otherwise the flag wakes a
// Push waiting on a full queue, and the join has to come before Release because the thread still
// uses the encoder.
AudioTrack::~AudioTrack()
{
    if (encoding_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        encoding_.join();
    }
    Release();
}

void AudioTrack::PacketFree::operator()(AVPacket* packet) const { av_packet_free(&packet); }

// The libav calls accept null and reset the pointer, so this also works after an Open that stopped
// half-way.
void AudioTrack::Release()
{
    swr_free(&converter_);
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

void AudioTrack::Fail(const std::string& what, int error) const
{
    throw RenderError(name_, LibavFailure(what, error));
}

// Makes one block on the encoding thread: reads samples, applies the fade, converts them and hands
// them to the encoder.
AudioTrack::Block AudioTrack::EncodeNext()
{
    const bool any_size = (encoder_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 ||
                          encoder_->frame_size == 0;
    const int block = any_size ? kBlock : encoder_->frame_size;
    const int channels = source_->channels();
    // The last block may be short where the encoder allows it.
    const bool short_last = any_size || (encoder_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    // With blocks of 1024 and 120000 samples, 117 full blocks leave 192. The last block is then
    // 192 samples where a short one is allowed, else 1024 with silence at its end.
    const int count = short_last ? static_cast<int>(std::min<std::int64_t>(block, total_ - position_)) : block;

    // Starts as zeros, so whatever the source does not fill is silence.
    std::vector<std::vector<double>> planes(static_cast<std::size_t>(channels),
                                            std::vector<double>(static_cast<std::size_t>(count), 0.0));
    std::vector<double*> pointers;
    for (std::vector<double>& p : planes) pointers.push_back(p.data());
    int filled = 0;
    // Read may give less than asked, so it is repeated at a growing offset until the block is full
    // or it returns 0.
    while (filled < count && !source_ended_) {
        std::vector<double*> at;
        for (double* p : pointers) at.push_back(p + filled);
        const int got = source_->Read(at.data(), count - filled);
        filled += got;
        heard_ = heard_ || got > 0;
        if (got == 0) source_ended_ = true;  // silence from here on
    }
    // Past the show's end (a padded last block) and in the fade.
    for (int i = 0; i < count; ++i) {
        // Counted from the start of the show. With a total of 120000 and a fade of 48000, the gain
        // is 1 at 72000, 0.5 at 96000 and 1/48000 on the last sample. With no fade the division is
        // never reached.
        const std::int64_t s = position_ + i;
        double gain = 1;
        if (s >= total_)
            gain = 0;
        else if (s >= total_ - fade_)
            gain = static_cast<double>(total_ - s) / static_cast<double>(fade_);
        if (gain != 1)
            for (std::vector<double>& p : planes) p[static_cast<std::size_t>(i)] *= gain;
    }

    frame_->nb_samples = count;
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    // Size, format and layout have to be set before the buffer is allocated. Each block gets a new
    // buffer, as the encoder may still hold a reference to the last one.
    int error = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    if (error >= 0) error = av_frame_get_buffer(frame_, 0);
    if (error < 0) throw std::bad_alloc();
    std::vector<const std::uint8_t*> in;
    for (double* p : pointers) in.push_back(reinterpret_cast<const std::uint8_t*>(p));
    error = swr_convert(converter_, frame_->extended_data, count, in.data(), count);
    if (error < 0) Fail("cannot convert the sound", error);
    frame_->pts = position_;
    position_ += count;
    Block encoded;
    // Counts the samples put in, not those in the packets: an encoder may hold sound back, so a
    // block can have no packets and still mark progress.
    encoded.samples = count;
    Send(frame_, encoded);
    av_frame_unref(frame_);
    return encoded;
}

// Gives the encoder one frame, or null to flush it, then collects every packet that is ready.
// EAGAIN means it wants more input and EOF that the flush is complete; both are normal ends.
void AudioTrack::Send(const AVFrame* frame, Block& block)
{
    int error = avcodec_send_frame(encoder_, frame);
    if (error < 0) Fail("encoding the sound failed", error);
    while ((error = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        PacketPtr packet(av_packet_alloc());
        if (!packet) throw std::bad_alloc();
        // Moves the data to a packet the block owns and leaves packet_ blank for the next round.
        av_packet_move_ref(packet.get(), packet_);
        block.packets.push_back(std::move(packet));
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) Fail("encoding the sound failed", error);
}

// The thread's body. An exception leaving it would end the program, so it is kept in failure_ for
// the muxing side to rethrow.
void AudioTrack::Produce()
{
    try {
        while (position_ < total_) Push(EncodeNext());
        // The flush always makes one last block of 0 samples, even if it holds no packets; Finish
        // counts on it.
        Block flushed;
        Send(nullptr, flushed);
        Push(std::move(flushed));
        if (!heard_ && total_ > 0)
            throw RenderError(settings_.sound.songs.empty() ? name_ : settings_.sound.songs[0], "holds no sound");
    } catch (const Stopped&) {
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Set on every way out, as Take would otherwise wait for ever on an empty queue.
    produced_ = true;
    changed_.notify_all();
}

void AudioTrack::Push(Block block)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || blocks_.size() < kBlocksAhead; });
    // Destroyed before the end (an error elsewhere, the video stopped):
    // the rest is never written.
    if (stopping_) throw Stopped();
    blocks_.push_back(std::move(block));
    changed_.notify_all();
}

AudioTrack::Block AudioTrack::Take()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return produced_ || !blocks_.empty(); });
    // Blocks made before a failure are still handed out; the failure surfaces once the queue is
    // empty.
    if (blocks_.empty()) {
        if (failure_) std::rethrow_exception(failure_);
        throw RenderError(name_, "the sound ended early");
    }
    Block block = std::move(blocks_.front());
    blocks_.pop_front();
    changed_.notify_all();
    return block;
}

// The packets as the encoder gave them, in encoder order; the muxer
// interleaves them with the video's by time.
void AudioTrack::Mux(Block& block)
{
    for (PacketPtr& packet : block.packets) {
        // Uses the stream's time base as it is now, because the muxer may change it when writing
        // the header. At 1/1000, tick 48000 of a 48 kHz track becomes 1000.
        av_packet_rescale_ts(packet.get(), time_base_, stream_->time_base);
        packet->stream_index = stream_->index;
        // Takes over the packet's data; the block then frees only the empty packet.
        const int error = av_interleaved_write_frame(muxer_, packet.get());
        if (error < 0) Fail("cannot write", error);
    }
    written_ += block.samples;
}

// Writes whole blocks and may overshoot: asked for 1500 with blocks of 1024, it stops at 2048, and
// a later call for 2000 writes nothing. The target must not exceed total_, or it would use up the
// flush block that Finish expects.
void AudioTrack::MuxUntil(std::int64_t samples)
{
    while (written_ < samples) {
        Block block = Take();
        Mux(block);
    }
}

void AudioTrack::WriteUntil(double seconds)
{
    MuxUntil(std::min(total_, static_cast<std::int64_t>(std::llround(seconds * rate_))));
}

// Call once, after the last WriteUntil and before the muxer's trailer is written. It writes the
// remaining blocks, then the flush block.
void AudioTrack::Finish()
{
    MuxUntil(total_);
    Block flushed = Take();
    Mux(flushed);
    encoding_.join();
    // The "holds no sound" error is raised after the flush block was queued, so Take does not
    // report it. With the thread joined, failure_ can be read without the lock.
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace morvex::render
