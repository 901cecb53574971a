// A show's sound before it is encoded: its songs one after another (the
// first from a point into it, each crossfading into the next, the list
// played again while the show lasts when looped), the clips' own sound
// where the clips play, and the music ducked under it; planar doubles, one
// block at a time, at the rate and channels asked for. Songs and clips are
// decoded as they are reached, a few blocks ahead, never held whole. The
// crossfades, the ducking and the mix are libavfilter's (acrossfade, or
// concat without a crossfade; volume; amix); a single song without any
// clip's sound is read straight, as it is in a show of pictures alone.
#ifndef MORVEX_RENDER_SOUNDTRACK_H
#define MORVEX_RENDER_SOUNDTRACK_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/render/input/audio_source.h"

struct AVAudioFifo;
struct AVFrame;

namespace morvex::render {

class FilterGraph;

// While a clip's sound plays the music is at a quarter of its level (12 dB
// down), falling to it over the half second before the clip starts and
// rising back over the half second after it ends: the clip's voices come
// through, and the music does not jump.
constexpr double kDuckedLevel = 0.25;
constexpr double kDuckRamp = 0.5;

// A clip's sound in the show.
struct ClipSound {
    std::string path;
    double at = 0;      // seconds into the show where the clip starts to play
    double length = 0;  // seconds it plays
    double offset = 0;  // seconds into its decoded sound where it starts (negative: silence first)
};

// What a show's sound is made of: plain data, in the show's time.
struct SoundtrackSettings {
    std::vector<std::string> songs;  // played in order
    std::vector<double> lengths;     // each song's, in seconds, where measured (needed to loop several)
    double start = 0;                // seconds into the first song
    double crossfade = 0;            // seconds each song overlaps the next
    bool loop = false;               // the songs played again while the show lasts
    std::vector<ClipSound> clips;    // in the show's order

    bool empty() const { return songs.empty() && clips.empty(); }
};

// What the sound is taken at when encoded losslessly: the first song's
// rate (else the first clip's), the most channels any has, and more than
// 16 bits when any has. Throws RenderError naming a file.
AudioInfo SoundtrackInfo(const SoundtrackSettings& settings);

class Soundtrack {
public:
    // The sound of a show of `seconds` at `rate` and `channels`. Throws
    // RenderError naming a file, std::bad_alloc.
    Soundtrack(const SoundtrackSettings& settings, int rate, int channels, double seconds);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Up to `count` samples a channel into planes[0 ... channels() - 1];
    // fewer only where the sound ends (the last song over, unlooped).
    // Returns how many. Throws RenderError when a file turns out broken.
    int Read(double* const* planes, int count);

private:
    // One input of the mixing graph.
    struct Feed;

    int ReadStraight(double* const* planes, int count);
    // One more block from the graph into queue_; false at its end.
    bool Pull();
    void Give(Feed& feed);
    // The filters between the inputs and the sound.
    std::string Description() const;

    const SoundtrackSettings settings_;
    const int rate_;
    const int channels_;
    const std::int64_t total_;  // samples a channel in the show

    // A single song, straight.
    std::unique_ptr<AudioSource> song_;
    std::int64_t skip_ = 0;  // samples of it still to leave out (the start point)
    bool heard_ = false;     // it gave any sound at all (one that gives none is not looped)
    bool ended_ = false;

    // Everything else, through the graph.
    std::unique_ptr<FilterGraph> graph_;
    std::vector<Feed> feeds_;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool graph_ended_ = false;
};

}  // namespace morvex::render

#endif
