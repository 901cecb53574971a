// A video clip's file opened for its pictures: the demuxer (libavformat)
// and the decoder of its video stream (libavcodec, on threads of its own),
// frames handed out in presentation order. Used by the check before the
// first frame (video_clip.h) and by the frames a show plays (clip_decoder.h).
#ifndef MORVEX_RENDER_CLIP_FILE_H
#define MORVEX_RENDER_CLIP_FILE_H

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace morvex::render {

class ClipFile {
public:
    // Opens `path`'s video stream (a cover picture is no video). Throws
    // RenderError naming the file: missing, a folder, unreadable, not a
    // video FFmpeg's libraries read, no video stream, no decoder.
    explicit ClipFile(const std::string& path);
    ~ClipFile();
    ClipFile(const ClipFile&) = delete;
    ClipFile& operator=(const ClipFile&) = delete;

    const std::string& path() const { return path_; }
    const AVFormatContext& demuxer() const { return *demuxer_; }
    const AVStream& stream() const;
    const AVCodecContext& decoder() const { return *decoder_; }
    // Degrees clockwise the pictures turn to stand upright, as the
    // stream's display matrix (a phone's rotation tag) says, to the
    // nearest quarter turn: 0, 90, 180 or 270.
    int rotation() const { return rotation_; }

    // The next picture into `frame`, in presentation order; false after
    // the last. A damaged packet is skipped, as players skip it. Throws
    // RenderError when the file cannot be read on.
    bool Next(AVFrame* frame);
    // Reads the rest of the file's packets without decoding them, so that
    // span() covers every picture; Next() gives no more after it. Throws
    // RenderError.
    void Skim();
    // Seconds from the first picture read so far to the end of the last
    // (0 before any).
    double span() const;
    // Presentation time of the first picture read so far, in seconds.
    double start() const;
    // Where the last picture read so far ends, in the stream's time base.
    std::int64_t end() const { return end_; }

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void Open();
    void Release();
    // The next packet of any stream into packet_; false at the end.
    bool Read();
    // Counts a video packet into the span.
    void Note(const AVPacket& packet);

    std::string path_;
    AVFormatContext* demuxer_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    int index_ = -1;
    int rotation_ = 0;
    bool read_all_ = false;   // the demuxer has given its last packet
    bool flushed_ = false;    // and the decoder has been told
    bool pending_ = false;    // packet_ is a video packet the decoder is still to take
    std::int64_t first_ = 0;  // the span, in the stream's time base
    std::int64_t end_ = 0;
    bool counted_ = false;
};

}  // namespace morvex::render

#endif
