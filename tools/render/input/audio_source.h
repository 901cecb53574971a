// A sound file (anything FFmpeg's libraries decode: MP3, AAC/M4A, Ogg
// Vorbis, Opus, FLAC, WAV, ...) decoded and resampled by libswresample to
// the rate and channels asked for, as planar doubles, one block at a time.
#ifndef MORVEX_RENDER_AUDIO_SOURCE_H
#define MORVEX_RENDER_AUDIO_SOURCE_H

#include <string>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace morvex::render {

// What a sound file holds, as its header says.
struct AudioInfo {
    int rate = 0;      // samples per second
    int channels = 0;
    bool wide = false;  // more than 16 bits a sample (24-bit FLAC or WAV, ...)
    double duration = 0;  // seconds, as the header says (an estimate for some MP3s); 0: it does not say
};

class AudioSource {
public:
    // Opens `path`'s best audio stream. `rate` and `channels` 0: the file's
    // own. Throws RenderError naming the file: missing, unreadable, not a
    // sound file, no audio stream, no decoder.
    AudioSource(const std::string& path, int rate, int channels);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioInfo& info() const { return info_; }  // the file's own
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Up to `count` samples a channel into planes[0 ... channels() - 1];
    // fewer only at the end of the file. Returns how many. Throws
    // RenderError when the file turns out broken.
    int Read(double* const* planes, int count);
    // Back to the start, for a track played again.
    void Rewind();

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void Open(int rate, int channels);
    void Release();
    // Decodes one more packet's worth into the queue; false at the end.
    bool Refill();
    void StartResampler();

    std::string path_;
    AudioInfo info_;
    int rate_ = 0;
    int channels_ = 0;
    AVFormatContext* demuxer_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool ended_ = false;
};

// How long `path`'s sound lasts as decoded, in seconds: every sample
// counted, where a header's duration may be an estimate. Throws RenderError
// naming the file.
double SoundLength(const std::string& path);

}  // namespace morvex::render

#endif
