// A slideshow's sound: its music and its clips' sound (input/soundtrack.h)
// encoded beside the video, in the codec its container carries (AAC in
// .mp4, Opus in .webm, FLAC in .mkv, lossless like its video), as long as
// the show: trimmed, faded out over its last seconds, and followed by
// silence or played again when shorter.
// Decoded and encoded on a thread of its own, a few seconds ahead; its
// packets go to the muxer from the video's thread as the video reaches their
// time, in the same order whatever the threads' speeds, so the two streams
// interleave the same way on every run and little waits in memory.
#ifndef MORVEX_RENDER_AUDIO_TRACK_H
#define MORVEX_RENDER_AUDIO_TRACK_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "tools/render/input/soundtrack.h"
#include "tools/render/output/container_format.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace morvex::render {

struct AudioSettings {
    SoundtrackSettings sound;  // the music and the clips' sound; empty: none
    double fade = 2;           // seconds of fade-out at the end; 0: none
};

// The codec `container` carries sound in, or null (GIF, WebP: none).
const char* AudioCodecFor(Container container);

class AudioTrack {
public:
    // Adds the sound's stream to `muxer` (before its header is written) for
    // a show of `seconds`. Throws RenderError naming the sound file, or
    // `name` (the output) when the encoder fails.
    AudioTrack(const AudioSettings& settings, Container container, double seconds, AVFormatContext* muxer,
               const std::string& name);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // Writes the sound up to `seconds` from the start. Throws what the
    // encoding thread met (RenderError, std::bad_alloc).
    void WriteUntil(double seconds);
    // The rest of the sound, and the encoder flushed.
    void Finish();

private:
    struct PacketFree {
        void operator()(AVPacket* packet) const;
    };
    using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
    // What the encoder gave back after one frame of sound was sent (or,
    // when `samples` is 0, after it was flushed).
    struct Block {
        std::int64_t samples = 0;
        std::vector<PacketPtr> packets;
    };

    [[noreturn]] void Fail(const std::string& what, int error) const;
    void Open(Container container, double seconds);
    void Release();
    // The encoding thread: every block in order, then the flushed one.
    void Produce();
    void Push(Block block);
    // The next block, waiting for it. Throws what the encoding thread met.
    Block Take();
    // Hands the blocks to the muxer up to sample `samples`.
    void MuxUntil(std::int64_t samples);
    void Mux(Block& block);
    // One encoder frame of sound from sample position_ on.
    Block EncodeNext();
    void Send(const AVFrame* frame, Block& block);

    const AudioSettings settings_;
    const std::string name_;
    std::unique_ptr<Soundtrack> source_;
    AVFormatContext* muxer_;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    SwrContext* converter_ = nullptr;  // planar doubles to the encoder's format
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::int64_t total_ = 0;     // samples a channel in the show
    std::int64_t fade_ = 0;      // of them faded out at the end
    int rate_ = 0;               // samples a second a channel
    AVRational time_base_{0, 1};  // the encoder's, which its packets carry

    // The encoding thread's own.
    std::int64_t position_ = 0;  // samples a channel encoded so far
    bool source_ended_ = false;
    bool heard_ = false;         // the sound gave any samples at all

    // The video thread's own.
    std::int64_t written_ = 0;  // samples a channel handed to the muxer

    // Between the two, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    bool produced_ = false;  // the encoding thread has finished, or failed
    bool stopping_ = false;  // the track is being destroyed
    std::exception_ptr failure_;
    std::thread encoding_;
};

}  // namespace morvex::render

#endif
