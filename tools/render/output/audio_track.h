// A slideshow's music: a sound file re-encoded beside the video, in the
// codec its container carries (AAC in .mp4, Opus in .webm, FLAC in .mkv,
// lossless like its video), as long as the show: trimmed, faded out over
// its last seconds, and followed by silence or played again when shorter.
// Its packets go to the muxer as the video reaches their time, so the two
// streams interleave and nothing waits in memory.
#ifndef MORVEX_RENDER_AUDIO_TRACK_H
#define MORVEX_RENDER_AUDIO_TRACK_H

#include <cstdint>
#include <memory>
#include <string>

#include "tools/render/output/container_format.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace morvex::render {

class AudioSource;

struct AudioSettings {
    std::string path;   // the sound file; empty: no music
    double fade = 2;    // seconds of fade-out at the end; 0: none
    bool loop = false;  // a short track played again rather than followed by silence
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

    // Encodes and writes the sound up to `seconds` from the start.
    void WriteUntil(double seconds);
    // The rest of the sound, and the encoder flushed.
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void Open(Container container, double seconds);
    void Release();
    // One encoder frame of sound from sample position_ on.
    void EncodeNext();
    void Send(const AVFrame* frame);

    const AudioSettings settings_;
    const std::string name_;
    std::unique_ptr<AudioSource> source_;
    AVFormatContext* muxer_;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    SwrContext* converter_ = nullptr;  // planar doubles to the encoder's format
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::int64_t total_ = 0;     // samples a channel in the show
    std::int64_t fade_ = 0;      // of them faded out at the end
    std::int64_t position_ = 0;  // samples a channel encoded so far
    bool source_ended_ = false;
    bool heard_ = false;         // the source gave any sound at all
};

}  // namespace morvex::render

#endif
