/*
 * Opens a video clip with FFmpeg's libraries and hands out the decoded pictures of one chosen
 * stream. Open sets up the demuxer, the decoder and a single packet that is reused for each read.
 * Next takes pictures from the decoder and feeds it packets in turn, with its progress kept in
 * pending_, read_all_ and flushed_ between calls. Reading a packet also widens the stream's noted
 * time range, so span and start cover the whole stream only after the file was read to its end, by
 * Next or by Skim.
 */
#include "tools/render/input/clip_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/mathematics.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

#include "tools/render/common/libav_messages.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

constexpr int kDecoderThreads = 4;

// The best video stream that is not a cover picture, or -1.
int VideoStream(const AVFormatContext& demuxer)
{
    int best = -1;
    std::int64_t best_pixels = -1;
    for (unsigned i = 0; i < demuxer.nb_streams; ++i) {
        const AVStream& s = *demuxer.streams[i];
        if (s.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (s.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
            continue;
        const std::int64_t pixels = static_cast<std::int64_t>(s.codecpar->width) * s.codecpar->height;
        // A stream marked default beats a larger one, and the first such stream is kept; otherwise
        // the most pixels win, and the earlier on a tie. Given 1920x1080, then 640x360 marked
        // default, then 3840x2160, the second is chosen.
        if (best < 0 || (s.disposition & AV_DISPOSITION_DEFAULT) != 0 || pixels > best_pixels) {
            if (best >= 0 && (demuxer.streams[best]->disposition & AV_DISPOSITION_DEFAULT) != 0) continue;
            best = static_cast<int>(i);
            best_pixels = pixels;
        }
    }
    return best;
}

// The display matrix's turn, clockwise, to the nearest quarter.
int Rotation(const AVStream& stream)
{
    const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr) return 0;
    // The library gives the angle counterclockwise, -180 ... 180.
    const double counterclockwise = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    // Rounding a NaN to an integer has no defined result, so it counts as no turn.
    if (std::isnan(counterclockwise)) return 0;
    // An angle of -90 gives 1 quarter, so 90; an angle of 90 gives -1, which the next line wraps
    // to 3, so 270.
    const long quarters = std::lround(-counterclockwise / 90);
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

}  // namespace

ClipFile::ClipFile(const std::string& path) : path_(path)
{
    // A constructor that throws runs no destructor: what it made so far is
    // freed here.
    try {
        Open();
    } catch (...) {
        Release();
        throw;
    }
}

ClipFile::~ClipFile()
{
    Release();
}

// Has to work after an Open that stopped at any step, so it relies on the pointers not yet set
// being null, which these calls accept.
void ClipFile::Release()
{
    avcodec_free_context(&decoder_);
    avformat_close_input(&demuxer_);
    av_packet_free(&packet_);
}

// Always throws. Running out of memory is kept apart, so that the clip is not blamed for it.
void ClipFile::Fail(const std::string& what, int error) const
{
    if (error == AVERROR(ENOMEM)) throw std::bad_alloc();
    throw RenderError(path_, LibavFailure(what, error));
}

void ClipFile::Open()
{
    CaptureLibavMessages();
    struct stat st {};
    // Asked first, so that a missing file or a folder gets a plain message instead of the
    // library's.
    if (stat(path_.c_str(), &st) != 0) throw RenderError(path_, "cannot open: " + ErrnoText(errno));
    if (S_ISDIR(st.st_mode)) throw RenderError(path_, "is a folder, not a video clip");
    packet_ = av_packet_alloc();
    if (packet_ == nullptr) throw std::bad_alloc();
    int error = avformat_open_input(&demuxer_, path_.c_str(), nullptr, nullptr);
    if (error < 0) Fail("broken or truncated video clip, or not one FFmpeg's libraries read", error);
    // Reads ahead to learn the streams' formats; the demuxer keeps those packets and av_read_frame
    // still delivers them, so none is lost to Next.
    error = avformat_find_stream_info(demuxer_, nullptr);
    if (error < 0) Fail("broken or truncated video clip", error);
    index_ = VideoStream(*demuxer_);
    if (index_ < 0) throw RenderError(path_, "has no video stream");
    const AVStream& video = *demuxer_->streams[index_];
    const AVCodec* codec = avcodec_find_decoder(video.codecpar->codec_id);
    if (codec == nullptr)
        throw RenderError(path_, std::string("no decoder for its video (") + avcodec_get_name(video.codecpar->codec_id) +
                                     ") in FFmpeg's libraries");
    decoder_ = avcodec_alloc_context3(codec);
    if (decoder_ == nullptr) throw std::bad_alloc();
    error = avcodec_parameters_to_context(decoder_, video.codecpar);
    if (error < 0) Fail("cannot read its video", error);
    // Frame and slice threads, four: each frame thread holds pictures of
    // its own (a 4K HEVC decoder takes 260 MB on four, 550 on sixteen), and
    // four decode 4K HEVC at about 110 frames a second, faster than the
    // show fits and encodes them.
    decoder_->thread_count = kDecoderThreads;
    decoder_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    decoder_->pkt_timebase = video.time_base;
    error = avcodec_open2(decoder_, codec, nullptr);
    if (error < 0) Fail("cannot decode its video", error);
    rotation_ = Rotation(video);
}

// Valid only once Open has chosen index_; the demuxer owns the stream, so the reference ends with
// this object.
const AVStream& ClipFile::stream() const
{
    return *demuxer_->streams[index_];
}

void ClipFile::Note(const AVPacket& packet)
{
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE) return;
    std::int64_t duration = packet.duration;
    // Without a duration, one picture at the stream's rate is assumed: 25 a second in a time base
    // of 1/12800 makes 512. With no rate either, the packet adds no length.
    if (duration <= 0) {
        const AVStream& video = stream();
        const AVRational rate = video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
        if (rate.num > 0) duration = av_rescale_q(1, av_inv_q(rate), video.time_base);
    }
    // Packets come in decoding order, which may differ from display order, so both ends are
    // compared each time. Times 0, 1536, 512, 1024 of 512 each give 0 to 2048.
    if (!counted_ || at < first_) first_ = at;
    if (!counted_ || at + duration > end_) end_ = at + duration;
    counted_ = true;
}

// Returns false at the end of the file. Otherwise packet_ holds a packet of whichever stream came
// next, and the caller must unref it before reading again.
bool ClipFile::Read()
{
    const int error = av_read_frame(demuxer_, packet_);
    if (error == AVERROR_EOF) return false;
    if (error < 0) Fail("cannot read", error);
    if (packet_->stream_index == index_) Note(*packet_);
    return true;
}

bool ClipFile::Next(AVFrame* frame)
{
    while (true) {
        // The decoder is asked for a picture before it is fed, since it may hold several finished
        // ones.
        int error = avcodec_receive_frame(decoder_, frame);
        if (error >= 0) {
            // The decoder's best guess stands in where a picture has no time of its own.
            frame->pts = frame->best_effort_timestamp;
            return true;
        }
        if (error == AVERROR_EOF) return false;
        // Either the decoder wants more input or a picture was damaged; both go on to feeding.
        if (error != AVERROR(EAGAIN) && error != AVERROR_INVALIDDATA) Fail("cannot decode its video", error);
        if (pending_) {
            // The decoder was full when this packet came: it takes it now.
            error = avcodec_send_packet(decoder_, packet_);
            // packet_ is kept, and the loop takes a picture out to make room before it offers the
            // same packet again.
            if (error == AVERROR(EAGAIN)) continue;
            pending_ = false;
            av_packet_unref(packet_);
            // A damaged packet is skipped, as players skip it.
            if (error < 0 && error != AVERROR_INVALIDDATA) Fail("cannot decode its video", error);
            continue;
        }
        if (read_all_) {
            // After the flush no input is left to give, so a decoder that asks for more marks the
            // end.
            if (flushed_) return false;
            flushed_ = true;
            // A null packet tells the decoder to give up the pictures it still holds; it is sent
            // once, and the loop then collects them.
            error = avcodec_send_packet(decoder_, nullptr);
            if (error < 0 && error != AVERROR_EOF) Fail("cannot decode its video", error);
            continue;
        }
        if (!Read()) {
            read_all_ = true;
            continue;
        }
        // Packets of other streams, such as sound, are dropped at once.
        pending_ = packet_->stream_index == index_;
        if (!pending_) av_packet_unref(packet_);
    }
}

// Reads the rest of the file without decoding, just for the time range. A packet still waiting is
// given up, though Read has already counted it, and a later Next yields only what the decoder
// held.
void ClipFile::Skim()
{
    pending_ = false;
    while (!read_all_) {
        if (!Read()) read_all_ = true;
        av_packet_unref(packet_);
    }
}

// In seconds: 128000 ticks of 1/12800 make 10. It is 0 when no packet carried a time.
double ClipFile::span() const
{
    if (!counted_) return 0;
    return static_cast<double>(end_ - first_) * av_q2d(stream().time_base);
}

// In seconds on the stream's own clock, which need not begin at 0; 0 also stands for no times
// seen.
double ClipFile::start() const
{
    return counted_ ? static_cast<double>(first_) * av_q2d(stream().time_base) : 0;
}

}  // namespace morvex::render
