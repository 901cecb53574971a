/*
 * Decodes one audio stream of a file and hands it out in blocks of whatever size the caller asks
 * for. Packets go from the demuxer to the decoder, its frames through the resampler into a queue
 * of planar doubles, and Read takes from that queue, calling Refill while it holds too little.
 * ended_ is set once decoder and resampler are both drained, and from then on only the queue is
 * left to read. Rewind has to reset all of these stages together.
 */
#include "tools/render/input/audio_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <vector>

#include "tools/render/common/render_error.h"
#include "tools/render/common/libav_messages.h"

namespace morvex::render {

AudioSource::AudioSource(const std::string& path, int rate, int channels) : path_(path)
{
    // A constructor that throws runs no destructor: what it made so far is
    // freed here.
    try {
        Open(rate, channels);
    } catch (...) {
        Release();
        throw;
    }
}

// Each object is stored in its field as soon as it exists, so that Release can find it when a
// later step throws.
void AudioSource::Open(int rate, int channels)
{
    const std::string& path = path_;
    CaptureLibavMessages();
    struct stat st {};
    // Checking the path first gives the system's own reason for a missing file, and a folder its
    // own message.
    if (stat(path.c_str(), &st) != 0) throw RenderError(path, "cannot open: " + ErrnoText(errno));
    if (S_ISDIR(st.st_mode)) throw RenderError(path, "is a folder, not a sound file");
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (packet_ == nullptr || frame_ == nullptr) throw std::bad_alloc();
    int error = avformat_open_input(&demuxer_, path.c_str(), nullptr, nullptr);
    if (error < 0) Fail("not a sound file FFmpeg's libraries read", error);
    error = avformat_find_stream_info(demuxer_, nullptr);
    if (error < 0) Fail("cannot read", error);
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(demuxer_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // No audio stream and no decoder for it are separate results of the search, so each gets its
    // own message.
    if (stream_ == AVERROR_STREAM_NOT_FOUND) throw RenderError(path, "has no audio stream");
    if (stream_ < 0 || codec == nullptr) throw RenderError(path, "no decoder for its audio in FFmpeg's libraries");
    decoder_ = avcodec_alloc_context3(codec);
    if (decoder_ == nullptr) throw std::bad_alloc();
    error = avcodec_parameters_to_context(decoder_, demuxer_->streams[stream_]->codecpar);
    if (error < 0) Fail("cannot read its audio", error);
    error = avcodec_open2(decoder_, codec, nullptr);
    if (error < 0) Fail("cannot decode its audio", error);
    // Such a decoder knows only how many channels there are. It gets the default layout for that
    // number, such as stereo for 2; the count is saved first because the uninit clears it.
    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int count = decoder_->ch_layout.nb_channels;
        av_channel_layout_uninit(&decoder_->ch_layout);
        av_channel_layout_default(&decoder_->ch_layout, count);
    }
    info_.rate = decoder_->sample_rate;
    info_.channels = decoder_->ch_layout.nb_channels;
    if (info_.rate <= 0 || info_.channels <= 0) throw RenderError(path, "its audio has no sample rate or channels");
    // The stream's own duration counts in its time base, so 441000 ticks of 1/44100 are 10
    // seconds. The container's, used only when the stream has none, counts in units of
    // 1/AV_TIME_BASE second.
    const AVStream& stream = *demuxer_->streams[stream_];
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        info_.duration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    else if (demuxer_->duration != AV_NOPTS_VALUE && demuxer_->duration > 0)
        info_.duration = static_cast<double>(demuxer_->duration) / AV_TIME_BASE;
    // 24-bit sound is commonly decoded into 32-bit samples, so either the raw bit count or the
    // sample format can show it.
    const int bits = demuxer_->streams[stream_]->codecpar->bits_per_raw_sample;
    info_.wide = bits > 16 || decoder_->sample_fmt == AV_SAMPLE_FMT_S32 || decoder_->sample_fmt == AV_SAMPLE_FMT_S32P;
    rate_ = rate != 0 ? rate : info_.rate;
    channels_ = channels != 0 ? channels : info_.channels;
    // 4096 is only the starting size; the queue grows when more is written.
    queue_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_DBLP, channels_, 4096);
    if (queue_ == nullptr) throw std::bad_alloc();
    StartResampler();
}

AudioSource::~AudioSource()
{
    Release();
}

// Works on a half-opened source too, since these calls accept null. All but the first take the
// pointer's address and clear it, so only queue_ is reset by hand.
void AudioSource::Release()
{
    av_audio_fifo_free(queue_);
    queue_ = nullptr;
    swr_free(&resampler_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&demuxer_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

void AudioSource::Fail(const std::string& what, int error) const
{
    throw RenderError(path_, LibavFailure(what, error));
}

// Begins by freeing any earlier resampler together with the samples it held, which is what Rewind
// needs. The decoder must be open, as its layout, format and rate describe the input.
void AudioSource::StartResampler()
{
    swr_free(&resampler_);
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels_);
    const int error = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_DBLP, rate_, &decoder_->ch_layout,
                                          decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (error < 0) Fail("cannot convert its audio", error);
    const int started = swr_init(resampler_);
    if (started < 0) Fail("cannot convert its audio", started);
}

bool AudioSource::Refill()
{
    const auto queue = [&](const std::uint8_t* const* data, int samples) {
        // This is an upper bound that includes samples held back from earlier calls, so the planes
        // are big enough; `made` says how many were really written.
        const int room = swr_get_out_samples(resampler_, samples);
        if (room <= 0) return;
        std::vector<std::vector<double>> planes(static_cast<std::size_t>(channels_),
                                                std::vector<double>(static_cast<std::size_t>(room)));
        std::vector<std::uint8_t*> out;
        for (std::vector<double>& p : planes) out.push_back(reinterpret_cast<std::uint8_t*>(p.data()));
        const int made = swr_convert(resampler_, out.data(), room, const_cast<const std::uint8_t**>(data), samples);
        if (made < 0) Fail("cannot convert its audio", made);
        if (made > 0 && av_audio_fifo_write(queue_, reinterpret_cast<void**>(out.data()), made) < made)
            throw std::bad_alloc();
    };
    while (!ended_) {
        // The decoder is asked for a frame before it is given a packet, because one packet may
        // yield several frames. EAGAIN means it needs more input.
        int error = avcodec_receive_frame(decoder_, frame_);
        if (error >= 0) {
            queue(frame_->extended_data, frame_->nb_samples);
            av_frame_unref(frame_);
            return true;
        }
        // True is returned even here, so that Read looks at the queue again after the resampler's
        // tail is added; the next call returns false.
        if (error == AVERROR_EOF) {
            queue(nullptr, 0);  // what the resampler still holds
            ended_ = true;
            return true;
        }
        if (error != AVERROR(EAGAIN)) Fail("its audio is broken", error);
        error = av_read_frame(demuxer_, packet_);
        if (error == AVERROR_EOF) {
            // A null packet tells the decoder that no more input comes. It then gives up the
            // frames it still holds, and after them AVERROR_EOF.
            error = avcodec_send_packet(decoder_, nullptr);
        } else if (error < 0) {
            Fail("cannot read", error);
        } else {
            // Packets of other streams, such as cover art, are dropped; every packet read is
            // unreferenced before the next one.
            if (packet_->stream_index == stream_) error = avcodec_send_packet(decoder_, packet_);
            av_packet_unref(packet_);
            // A damaged packet is skipped, as players skip it.
            if (error == AVERROR_INVALIDDATA) error = 0;
        }
        if (error < 0 && error != AVERROR_EOF) Fail("its audio is broken", error);
    }
    return false;
}

int AudioSource::Read(double* const* planes, int count)
{
    // What is decoded beyond `count` stays queued: if each refill adds 1152 samples, a request for
    // 4096 takes four and leaves 512 for the next call.
    while (av_audio_fifo_size(queue_) < count && Refill()) {
    }
    std::vector<void*> out(planes, planes + channels_);
    return av_audio_fifo_read(queue_, out.data(), count);
}

void AudioSource::Rewind()
{
    const int error = av_seek_frame(demuxer_, stream_, 0, AVSEEK_FLAG_BACKWARD);
    if (error < 0) Fail("cannot play it again from the start", error);
    // At the end of the file the decoder is draining and refuses packets until it is flushed. The
    // queue and the resampler are emptied as well, or old samples would play before the first new
    // ones.
    avcodec_flush_buffers(decoder_);
    av_audio_fifo_reset(queue_);
    StartResampler();
    ended_ = false;
}

double SoundLength(const std::string& path)
{
    // Rate 0 keeps the file's own rate, so the count needs no correction, and one channel needs
    // only one plane. Read returns 0 at the end, which stops the loop; 88200 samples at 44100 make
    // 2 seconds.
    AudioSource source(path, 0, 1);
    std::vector<double> block(1 << 16);
    double* planes[] = {block.data()};
    std::int64_t samples = 0;
    while (const int got = source.Read(planes, static_cast<int>(block.size()))) samples += got;
    return static_cast<double>(samples) / source.rate();
}

}  // namespace morvex::render
