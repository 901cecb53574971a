// When each picture and each transition frame is on screen. A slideshow of
// n pictures is: picture 0 held, transition 0 -> 1, picture 1 held, ...,
// transition n-2 -> n-1, picture n-1 held. Holds and transitions last a
// whole number of output frames, each rounded to the nearest frame.
#ifndef MORVEX_RENDER_SLIDESHOW_TIMING_H
#define MORVEX_RENDER_SLIDESHOW_TIMING_H

#include <cstdint>

namespace morvex::render {

// Output frames for `seconds` at `fps`, rounded to the nearest frame.
std::int64_t FramesFor(double seconds, int fps);

// A plug-in frame: frame a of b.
struct PluginFrame {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    bool operator==(const PluginFrame& o) const { return a == o.a && b == o.b; }
};

// Output frame k (0 ... n-1) of a transition that lasts n output frames
// shows plug-in frame a of b, b = min(n, max_frames) and a = floor(k * b / n):
// every plug-in frame is shown, in order, each for n / b output frames give
// or take one. `max_frames` is the transition's limit (31).
PluginFrame TransitionFrame(std::int64_t k, std::int64_t n, std::uint32_t max_frames);

struct SlideshowTiming {
    int pictures = 0;
    int fps = 30;
    std::int64_t hold_frames = 0;        // each picture's still frames
    std::int64_t transition_frames = 0;  // each transition's frames

    std::int64_t total_frames() const
    {
        return pictures * hold_frames + (pictures - 1) * transition_frames;
    }
    // First output frame of picture i's hold; transition i -> i+1 follows it.
    std::int64_t HoldStart(int i) const { return i * (hold_frames + transition_frames); }
    // How many output frames the video's last picture lasts: the last hold,
    // or without holds the last plug-in frame of the last transition.
    std::int64_t FinalFrames(std::uint32_t max_frames) const;
};

}  // namespace morvex::render

#endif
